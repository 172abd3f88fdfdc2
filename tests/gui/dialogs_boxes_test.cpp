// The four dialogs of the program in real windows: their templates, the dialog services
// under them, the scroll-bar helpers, the procedures and the keyboard.
#include "editor/app_dialogs.h"
#include "editor/resources.h"
#include "framework/app_window.h"
#include "framework/application.h"
#include "framework/window_class.h"
#include "platform/startup.h"
#include "platform/window_internal.h"
#include "scene/editing.h"
#include "scene/holders.h"
#include "scene/model.h"
#include "support/dialogs_modal.h"
#include "views/geometry.h"
#include "views/view_window.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace platform;
using namespace dialog_ids;

namespace {

// Messages the frame received while a modal dialog was up.
int frameMessagesDuringCopy = 0;

LRESULT testFrameProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER && copyDialog.window != nullptr)
        ++frameMessagesDuringCopy;
    return DefWindowProcA(window, message, wParam, lParam);
}

// Takes what the queue holds as the program's main loop does, the face dialog taking
// part in the keyboard handling.
void runMainLoopOnce() {
    MSG message;
    while (takeMessage(&message, false))
        if (!IsDialogMessageA(faceDialog.window, &message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
}

QWidget* control(HWND dialog, int id) {
    return outerWidget(GetDlgItem(dialog, id));
}

template <class T>
T* control(HWND dialog, int id) {
    return qobject_cast<T*>(control(dialog, id));
}

std::string text(HWND dialog, int id) {
    char buffer[256];
    GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
    return buffer;
}

INT_PTR quietProcedure(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

// The program's frame window with its menu, and the four dialogs owned by it.
class Dialogs : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        registerResources();
        ASSERT_EQ(buildRetainedScene(), 1);
        application.setup(processInstance(), SW_SHOWNORMAL, 24);
        frameClass = new WindowClass;
        ASSERT_EQ(frameClass->registerClass("DialogTestFrame", testFrameProcedure,
                                            processInstance(), "MENU1", "ICON1", 1),
                  1);
    }

    // The class goes while the window system still exists.
    static void TearDownTestSuite() {
        delete frameClass;
        frameClass = nullptr;
    }

    void SetUp() override {
        newScene();
        frameWindow.prepare(400, 400, "Kavrel 0.1", &application, frameClass, nullptr, 1);
        frameWindow.setStyleKind(1);
        ASSERT_EQ(frameWindow.create(0), 1);
        initDialogs(&frameWindow);
    }

    void TearDown() override {
        for (DialogWindow* dialog : {&positionDialog, &faceDialog})
            if (dialog->window != nullptr)
                DestroyWindow(dialog->window);
        DestroyWindow(frameWindow.hwnd);
        flushDeletedWindows();
        newScene();
        for (QWidget* widget : QApplication::topLevelWidgets())
            EXPECT_FALSE(widget->isVisible()) << widget->metaObject()->className();
    }

    static bool checked(UINT command) {
        QAction* action = menuAction(GetMenu(frameWindow.hwnd), command);
        return action != nullptr && action->isChecked();
    }

    // A triangle and a quad, the quad coloured (12, 34, 56) and selected.
    static void makeFaces() {
        for (int i = 0; i < 5; ++i)
            appendVertex(i, i % 2, 0);
        for (const std::vector<int>& corners : {std::vector<int>{0, 1, 2}, {1, 2, 3, 4}}) {
            for (int corner : corners)
                toggleVertexSelection(corner);
            createFaceFromSelection();
            clearVertexSelection();
        }
        FaceTable[1].setColour(12, 34, 56);
        selectFace(1);
    }

    static Application application;
    static WindowClass* frameClass;
};

Application Dialogs::application;
WindowClass* Dialogs::frameClass = nullptr;

struct ControlCase {
    const char* dialog;
    int id;
    const char* kind; // Qt class of the control
    const char* text;
};

TEST_F(Dialogs, TemplatesGiveEachDialogItsCaptionControlsAndTexts) {
    const ControlCase cases[] = {
        {"POSITIONDLG", 1000, "QLabel", ""},
        {"POSITIONDLG", 1001, "QLabel", ""},
        {"POSITIONDLG", 1002, "QLabel", ""},
        {"POSITIONDLG", 1004, "QLabel", ""},
        {"POSITIONDLG", 1005, "QLabel", ""},
        {"POSITIONDLG", 1006, "QLabel", ""},
        {"EDITFACEDLG", IDOK, "QPushButton", "OK"},
        {"EDITFACEDLG", 1006, "QPushButton", "Cancel"},
        {"EDITFACEDLG", 1008, "QScrollBar", ""},
        {"EDITFACEDLG", 1009, "QScrollBar", ""},
        {"EDITFACEDLG", 1010, "QScrollBar", ""},
        {"EDITFACEDLG", 1011, "QLineEdit", ""},
        {"EDITFACEDLG", 1012, "QLineEdit", ""},
        {"EDITFACEDLG", 1013, "QLineEdit", ""},
        {"EDITFACEDLG", 1017, "QPushButton", "Inverser"},
        {"COPYDLG", IDOK, "QPushButton", "OK"},
        {"COPYDLG", IDCANCEL, "QPushButton", "Cancel"},
        {"COPYDLG", 1016, "QLineEdit", ""},
        {"COPYDLG", 1017, "QLineEdit", ""},
        {"COPYDLG", 1018, "QLineEdit", ""},
    };
    const struct {
        const char* name;
        const char* caption;
        std::vector<std::string> labels; // the texts of the controls without an id
    } dialogs[] = {
        {"POSITIONDLG", "Position", {"X:", "Y:", "Z:", "SX:", "SY:", "SZ:"}},
        {"EDITFACEDLG", "Edition de faces...", {}},
        {"COPYDLG", "Copie de Vertex...", {"Offset X:", "Offset Y:", "Offset Z:"}},
        {"ABOUTDLG",
         "A propos de ....",
         {"Kavrel Editor",
          "Salut Tout le monde! Ceci est la version 0.1 de mon éditeur 3D pour Direct3D. J'ai "
          "l'intention de sortir la version 0.2, qui permettra peut-etre de zoomer et aura une "
          "meilleure interface, d'ici quelques temps! ",
          "", "Commentaires:"}},
    };
    for (const auto& d : dialogs) {
        HWND dialog =
            CreateDialogParamA(processInstance(), d.name, frameWindow.hwnd, quietProcedure, 0);
        ASSERT_NE(dialog, nullptr) << d.name;
        QWidget* widget = outerWidget(dialog);
        EXPECT_EQ(widget->windowTitle().toStdString(), d.caption);
        EXPECT_TRUE(widget->windowFlags() & Qt::WindowCloseButtonHint) << d.name;
        std::vector<std::string> labels;
        for (QLabel* label : widget->findChildren<QLabel*>(QStringLiteral("control-1")))
            labels.push_back(label->text().toStdString());
        labels.resize(std::min(labels.size(), d.labels.size()));
        EXPECT_EQ(labels, d.labels) << d.name;
        for (const ControlCase& c : cases) {
            if (std::string(c.dialog) != d.name)
                continue;
            QWidget* item = control(dialog, c.id);
            ASSERT_NE(item, nullptr) << d.name << " " << c.id;
            EXPECT_STREQ(item->metaObject()->className(), c.kind) << d.name << " " << c.id;
            EXPECT_EQ(text(dialog, c.id), c.text) << d.name << " " << c.id;
            EXPECT_EQ(GetDlgCtrlID(GetDlgItem(dialog, c.id)), c.id);
        }
        DestroyWindow(dialog);
    }
}

TEST_F(Dialogs, TemplateStylesShowAsTheDialogsLook) {
    HWND position =
        CreateDialogParamA(processInstance(), "POSITIONDLG", frameWindow.hwnd, quietProcedure, 0);
    HWND about =
        CreateDialogParamA(processInstance(), "ABOUTDLG", frameWindow.hwnd, quietProcedure, 0);
    HWND face =
        CreateDialogParamA(processInstance(), "EDITFACEDLG", frameWindow.hwnd, quietProcedure, 0);
    // The small caption of a tool window.
    EXPECT_EQ(outerWidget(position)->windowType(), Qt::Tool);
    EXPECT_EQ(outerWidget(face)->windowType(), Qt::Dialog);
    // Sunken texts and the icon in the About box, and no button.
    const QList<QLabel*> labels = outerWidget(about)->findChildren<QLabel*>();
    EXPECT_EQ(labels.size(), 7);
    int icons = 0;
    for (QLabel* label : labels) {
        EXPECT_EQ(label->frameShadow(), QFrame::Sunken);
        icons += label->pixmap().isNull() ? 0 : 1;
    }
    EXPECT_EQ(icons, 1);
    EXPECT_TRUE(outerWidget(about)->findChildren<QPushButton*>().isEmpty());
    // Edit boxes with a border, the default button, horizontal bars.
    EXPECT_TRUE(control<QLineEdit>(face, FaceRedBox)->hasFrame());
    EXPECT_TRUE(control<QPushButton>(face, IDOK)->isDefault());
    EXPECT_FALSE(control<QPushButton>(face, FaceFlip)->isDefault());
    EXPECT_EQ(control<QScrollBar>(face, FaceRedBar)->orientation(), Qt::Horizontal);
    for (HWND dialog : {position, about, face})
        DestroyWindow(dialog);
}

TEST_F(Dialogs, ScrollHelpersReachExactlyTheRangeTheySet) {
    EXPECT_EQ(faceDialog.show(DialogWindow::Modeless), DialogWindow::ModelessResult);
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(GetDlgItem(faceDialog.window, FaceRedBar), SB_CTL, &info));
    EXPECT_EQ(info.nMin, 0);
    EXPECT_EQ(info.nMax, 269);
    EXPECT_EQ(info.nPage, 15u);
    EXPECT_EQ(info.nPos, 50);

    const struct {
        int from;
        WPARAM code;
        int to;
    } cases[] = {
        {250, SB_PAGERIGHT, 255},
        {10, SB_PAGELEFT, 0},
        {50, SB_PAGERIGHT, 65},
        {50, SB_LINELEFT, 49},
        {0, SB_LINELEFT, 0},
        {255, SB_LINERIGHT, 255},
        {50, MAKEWPARAM(SB_THUMBTRACK, 200), 200},
        {50, MAKEWPARAM(SB_THUMBPOSITION, 300), 255},
        {50, MAKEWPARAM(SB_THUMBTRACK, 0xFFFF), 0}, // -1 as a signed 16-bit value
        {50, SB_ENDSCROLL, 50},
    };
    for (const auto& c : cases) {
        faceDialog.setScrollBar(FaceRedBar, 0, 255, 15, c.from);
        faceDialog.handleScroll(FaceRedBar, c.code);
        EXPECT_EQ(faceDialog.scrollBarPosition(FaceRedBar), c.to) << c.from << " " << c.code;
    }
    // What the user sees: Qt's bar spans the same positions.
    EXPECT_EQ(control<QScrollBar>(faceDialog.window, FaceRedBar)->maximum(), 255);
    EXPECT_EQ(control<QScrollBar>(faceDialog.window, FaceGreenBar)->pageStep(), 5);
}

TEST_F(Dialogs, FaceDialogMirrorsTheBarsAndPaintsThePreview) {
    makeFaces();
    faceDialogOpen = 1;
    faceDialog.show(DialogWindow::Modeless);
    HWND dialog = faceDialog.window;
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(faceDialogOpen, 1);
    EXPECT_EQ(text(dialog, FaceRedBox), "12");
    EXPECT_EQ(text(dialog, FaceGreenBox), "34");
    EXPECT_EQ(text(dialog, FaceBlueBox), "56");

    // The user drags the red thumb to 200.
    auto* red = control<QScrollBar>(dialog, FaceRedBar);
    red->setSliderDown(true);
    red->setSliderPosition(200);
    red->setSliderDown(false);
    EXPECT_EQ(faceDialog.scrollBarPosition(FaceRedBar), 200);
    EXPECT_EQ(text(dialog, FaceRedBox), "200");
    EXPECT_EQ(text(dialog, FaceGreenBox), "50");
    EXPECT_EQ(text(dialog, FaceBlueBox), "50");
    const QImage picture = outerWidget(dialog)->grab().toImage();
    EXPECT_EQ(picture.pixelColor(160, 8), QColor(200, 50, 50));
    EXPECT_EQ(picture.pixelColor(189, 56), QColor(200, 50, 50));
    EXPECT_NE(picture.pixelColor(190, 57), QColor(200, 50, 50));

    // A page to the right of the green bar, clicked on the bar's right end.
    auto* green = control<QScrollBar>(dialog, FaceGreenBar);
    green->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(text(dialog, FaceGreenBox), "55");
    EXPECT_EQ(outerWidget(dialog)->grab().toImage().pixelColor(170, 30), QColor(200, 55, 50));
    // The bar moves only as the procedure says, never by Qt's own step.
    EXPECT_EQ(green->value(), 55);
}

TEST_F(Dialogs, FaceDialogButtonsAndKeys) {
    makeFaces();
    faceDialogOpen = 1;
    faceDialog.show(DialogWindow::Modeless);
    HWND dialog = faceDialog.window;
    const auto type = [&](int id, const char* value) {
        control<QLineEdit>(dialog, id)->setText(QString::fromUtf8(value));
    };
    const auto colour = [](int face) {
        const Face& f = FaceTable[face];
        return std::array<int, 3>{int(f.red), int(f.green), int(f.blue)};
    };

    // OK colours the selected face, a colour above 255 taken as 255; the dialog stays.
    type(FaceRedBox, "10");
    type(FaceGreenBox, "20");
    type(FaceBlueBox, "300");
    topView.needsRedraw = perspectiveView.needsRedraw = 0;
    QTest::mouseClick(control(dialog, IDOK), Qt::LeftButton);
    runMainLoopOnce();
    EXPECT_EQ(colour(1), (std::array<int, 3>{10, 20, 255}));
    EXPECT_EQ(colour(0), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(topView.needsRedraw, 1);
    EXPECT_EQ(perspectiveView.needsRedraw, 1);
    EXPECT_TRUE(outerWidget(dialog)->isVisible());

    // Enter acts as OK; Escape does nothing, "Cancel" having another id than IDCANCEL.
    type(FaceRedBox, "1");
    type(FaceGreenBox, "2");
    type(FaceBlueBox, "not a number");
    QTest::keyClick(control(dialog, FaceRedBox), Qt::Key_Return);
    runMainLoopOnce();
    EXPECT_EQ(colour(1), (std::array<int, 3>{1, 2, 0}));
    QTest::keyClick(control(dialog, FaceRedBox), Qt::Key_Escape);
    runMainLoopOnce();
    EXPECT_EQ(faceDialog.window, dialog);
    EXPECT_TRUE(outerWidget(dialog)->isVisible());

    // "Inverser" flips the selected face: its copy with the corners reversed.
    const Face& before = FaceTable[1];
    const std::vector<int> corners{before.vertices[0]->tableIndex, before.vertices[1]->tableIndex,
                                   before.vertices[2]->tableIndex, before.vertices[3]->tableIndex};
    QTest::mouseClick(control(dialog, FaceFlip), Qt::LeftButton);
    runMainLoopOnce();
    const Face& flipped = FaceTable[FaceTable.count - 1];
    ASSERT_EQ(flipped.vertexCount, 4);
    EXPECT_EQ((std::vector<int>{flipped.vertices[0]->tableIndex, flipped.vertices[1]->tableIndex,
                                flipped.vertices[2]->tableIndex, flipped.vertices[3]->tableIndex}),
              (std::vector<int>(corners.rbegin(), corners.rend())));

    // "Cancel" closes it; it can be opened again and closed with its close box.
    QTest::mouseClick(control(dialog, FaceCancel), Qt::LeftButton);
    runMainLoopOnce();
    EXPECT_EQ(faceDialogOpen, 0);
    EXPECT_EQ(faceDialog.window, nullptr);
    EXPECT_FALSE(IsWindow(dialog));

    faceDialogOpen = 1;
    faceDialog.show(DialogWindow::Modeless);
    dialog = faceDialog.window;
    outerWidget(dialog)->close();
    runMainLoopOnce();
    EXPECT_EQ(faceDialogOpen, 0);
    EXPECT_EQ(faceDialog.window, nullptr);
    EXPECT_FALSE(IsWindow(dialog));
}

TEST_F(Dialogs, CopyDialogReadsItsBoxesAsNumbers) {
    enum class Finish { Enter, Ok, Escape, Cancel, CloseBox };
    const struct {
        std::array<const char*, 3> typed;
        Finish finish;
        bool copies;
        std::array<float, 3> offset;
    } cases[] = {
        {{"1,5", "abc", ""}, Finish::Enter, true, {1, 0, 0}},
        {{" -2.5e1", "+.5", "7.25xyz"}, Finish::Ok, true, {-25, 0.5f, 7.25f}},
        {{"", "", ""}, Finish::Ok, true, {0, 0, 0}},
        {{"inf", "nan", "0x10"}, Finish::Ok, true, {0, 0, 0}},
        {{"1", "1", "1"}, Finish::Escape, false, {}},
        {{"1", "1", "1"}, Finish::Cancel, false, {}},
        {{"1", "1", "1"}, Finish::CloseBox, false, {}},
    };
    for (const auto& c : cases) {
        newScene();
        appendVertex(1, 2, 3);
        toggleVertexSelection(0);
        frameMessagesDuringCopy = 0;
        ModalScript script;
        script.then(onModal<QDialog>([&](QDialog* widget) {
            if (widget->objectName() != QStringLiteral("COPYDLG"))
                return false;
            HWND dialog = windowOfWidget(widget);
            const std::array<int, 3> boxes{CopyX, CopyY, CopyZ};
            for (std::size_t i = 0; i < boxes.size(); ++i)
                control<QLineEdit>(dialog, boxes[i])->setText(QString::fromUtf8(c.typed[i]));
            PostMessageA(frameWindow.hwnd, WM_USER, 0, 0);
            switch (c.finish) {
            case Finish::Enter:
                QTest::keyClick(control(dialog, CopyZ), Qt::Key_Return);
                break;
            case Finish::Ok:
                QTest::mouseClick(control(dialog, IDOK), Qt::LeftButton);
                break;
            case Finish::Escape:
                QTest::keyClick(control(dialog, CopyX), Qt::Key_Escape);
                break;
            case Finish::Cancel:
                QTest::mouseClick(control(dialog, IDCANCEL), Qt::LeftButton);
                break;
            case Finish::CloseBox:
                widget->close();
                break;
            }
            return true;
        }));
        EXPECT_EQ(copyDialog.show(DialogWindow::Modal), 0);
        EXPECT_EQ(copyDialog.window, nullptr);
        EXPECT_EQ(frameMessagesDuringCopy, c.finish == Finish::CloseBox ? 0 : 1)
            << "the frame gets its messages while the dialog is up";
        ASSERT_EQ(VertexTable.count, c.copies ? 2 : 1) << c.typed[0];
        if (c.copies) {
            const Vertex& copy = VertexTable[1];
            EXPECT_EQ((std::array<float, 3>{copy.x, copy.y, copy.z}),
                      (std::array<float, 3>{1 + c.offset[0], 2 + c.offset[1], 3 + c.offset[2]}))
                << c.typed[0] << " " << c.typed[1] << " " << c.typed[2];
        }
        runMainLoopOnce();
    }
}

TEST_F(Dialogs, PositionDialogShowsTheMouseAndUnchecksItsItemOnClose) {
    frameWindow.checkMenuItem(MousePositionCommand);
    EXPECT_EQ(positionDialog.show(DialogWindow::Modeless), DialogWindow::ModelessResult);
    HWND dialog = positionDialog.window;
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(outerWidget(dialog)->isVisible());

    mouseWorld = {1.25, -2, 0};
    mousePixel = {125, 7};
    showMousePosition();
    EXPECT_EQ(text(dialog, PositionX), "1.250000");
    EXPECT_EQ(text(dialog, PositionY), "-2.000000");
    EXPECT_EQ(text(dialog, PositionZ), "0.000000");
    EXPECT_EQ(text(dialog, PositionSX), "125.000000");
    EXPECT_EQ(text(dialog, PositionSY), "7.000000");
    EXPECT_EQ(text(dialog, PositionSZ), "");

    // Escape and Enter do nothing to it: it takes no part in the dialog keys.
    QTest::keyClick(outerWidget(dialog), Qt::Key_Escape);
    QTest::keyClick(outerWidget(dialog), Qt::Key_Return);
    runMainLoopOnce();
    EXPECT_TRUE(IsWindow(dialog));

    outerWidget(dialog)->close();
    runMainLoopOnce();
    EXPECT_FALSE(checked(MousePositionCommand));
    EXPECT_EQ(positionDialog.window, nullptr);
    EXPECT_FALSE(IsWindow(dialog));
    showMousePosition(); // goes nowhere

    frameWindow.checkMenuItem(MousePositionCommand);
    positionDialog.show(DialogWindow::Modeless);
    EXPECT_TRUE(IsWindow(positionDialog.window));
}

TEST_F(Dialogs, AboutBoxClosesOnlyThroughItsCloseBox) {
    bool stayedOpen = false;
    ModalScript script;
    script.then(onModal<QDialog>([&](QDialog* widget) {
        if (widget->objectName() != QStringLiteral("ABOUTDLG"))
            return false;
        QTest::keyClick(widget, Qt::Key_Escape);
        QTest::keyClick(widget, Qt::Key_Return);
        // Lets the box's own loop take the keys before looking.
        MSG message;
        while (takeMessage(&message, false))
            if (!IsDialogMessageA(windowOfWidget(widget), &message))
                DispatchMessageA(&message);
        stayedOpen = widget->isVisible();
        widget->close();
        return true;
    }));
    EXPECT_EQ(aboutDialog.show(DialogWindow::Modal), 0);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(aboutDialog.window, nullptr);
}

TEST_F(Dialogs, TabMovesBetweenTheEditBoxesAndButtons) {
    faceDialogOpen = 1;
    faceDialog.show(DialogWindow::Modeless);
    HWND dialog = faceDialog.window;
    QApplication::setActiveWindow(outerWidget(dialog));
    // Template order of the tab stops: OK, Cancel, the three boxes, Inverser.
    const std::array<int, 7> order{IDOK,        FaceCancel, FaceRedBox, FaceGreenBox,
                                   FaceBlueBox, FaceFlip,   IDOK};
    control(dialog, IDOK)->setFocus();
    for (std::size_t i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        runMainLoopOnce();
        EXPECT_EQ(QApplication::focusWidget(), control(dialog, order[i])) << i;
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    runMainLoopOnce();
    EXPECT_EQ(QApplication::focusWidget(), control(dialog, FaceFlip));
}

TEST_F(Dialogs, DepthRefusalIsAPlainMessageBox) {
    QString caption, shown;
    int buttons = 0;
    ModalScript script;
    script.then(onModal<QMessageBox>([&](QMessageBox* box) {
        caption = box->windowTitle();
        shown = box->text();
        buttons = int(box->buttons().size());
        box->accept();
        return true;
    }));
    showDepthRefusal();
    EXPECT_EQ(caption, QStringLiteral("Attention..."));
    EXPECT_EQ(shown, QStringLiteral("Vous devez configurer votre bureau avec 16 ou 24bits de "
                                    "profondeurs de couleur."));
    EXPECT_EQ(buttons, 1);
}

TEST_F(Dialogs, ServicesRefuseWhatIsNotThere) {
    EXPECT_EQ(DialogBoxParamA(processInstance(), "NODLG", nullptr, quietProcedure, 0), -1);
    EXPECT_EQ(CreateDialogParamA(processInstance(), "NODLG", nullptr, quietProcedure, 0), nullptr);
    HWND dialog =
        CreateDialogParamA(processInstance(), "COPYDLG", frameWindow.hwnd, quietProcedure, 0);
    EXPECT_EQ(GetDlgItem(dialog, 4242), nullptr);
    EXPECT_FALSE(SetDlgItemTextA(dialog, 4242, "x"));
    BOOL translated = TRUE;
    EXPECT_EQ(GetDlgItemInt(dialog, 4242, &translated, FALSE), 0u);
    EXPECT_FALSE(translated);
    const struct {
        const char* typed;
        BOOL isSigned;
        UINT value;
        BOOL ok;
    } numbers[] = {
        {" 42 ", FALSE, 42, TRUE},       {"4294967295", FALSE, 4294967295u, TRUE},
        {"4294967296", FALSE, 0, FALSE}, {"-3", FALSE, 0, FALSE},
        {"-3", TRUE, UINT(-3), TRUE},    {"12abc", FALSE, 0, FALSE},
        {"", FALSE, 0, FALSE},
    };
    for (const auto& n : numbers) {
        SetDlgItemTextA(dialog, CopyX, n.typed);
        EXPECT_EQ(GetDlgItemInt(dialog, CopyX, &translated, n.isSigned), n.value) << n.typed;
        EXPECT_EQ(translated, n.ok) << n.typed;
    }
    // A text is cut to the buffer, never inside a character.
    SetDlgItemTextA(dialog, CopyX, "abcé");
    char small[5];
    EXPECT_EQ(GetDlgItemTextA(dialog, CopyX, small, sizeof small), 3u);
    EXPECT_STREQ(small, "abc");
    DestroyWindow(dialog);
    EXPECT_FALSE(EndDialog(dialog, 0));
    EXPECT_EQ(GetDlgItem(dialog, CopyX), nullptr);
    EXPECT_FALSE(IsDialogMessageA(dialog, nullptr));
}

} // namespace
