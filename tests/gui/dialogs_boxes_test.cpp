// The four dialogs of the program in real windows: their templates, the dialog services
// under them, the scroll-bar helpers, the procedures and the keyboard.
#include "editor/app_dialogs.h"
#include "editor/resources.h"
#include "framework/app_window.h"
#include "framework/application.h"
#include "framework/window_class.h"
#include "platform/dialog_template.h"
#include "platform/message_box.h"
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
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextLayout>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

using namespace platform;
using namespace dialog_ids;

namespace {

// Messages the frame received while a modal dialog was up.
int frameMessagesDuringCopy = 0;

// Counts the WM_USER messages that arrive while the copy dialog exists and hands every message on
// to DefWindowProcA. CopyDialogReadsItsBoxesAsNumbers resets the counter and posts the message; a
// modal loop that held back the frame's messages would leave the count at 0.
LRESULT testFrameProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A WM_USER handled only after the dialog is gone must not count, so the dialog's window is
    // tested as well as the message.
    if (message == WM_USER && copyDialog.window != nullptr)
        ++frameMessagesDuringCopy;
    return DefWindowProcA(window, message, wParam, lParam);
}

// Takes what the queue holds as the program's main loop does, the face dialog taking
// part in the keyboard handling.
void runMainLoopOnce() {
    MSG message;
    // The loop runs until the queue is empty. A message that the face dialog takes as a dialog key
    // is neither translated nor dispatched again. With the face dialog closed the messages still
    // have to reach DispatchMessageA, because the position dialog's test relies on this loop too.
    while (takeMessage(&message, false))
        if (!IsDialogMessageA(faceDialog.window, &message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
}

// Works only for ids that are unique in their dialog. The static labels share IDC_STATIC, so they
// are reached through the child list or findChildren instead.
QWidget* control(HWND dialog, int id) {
    return outerWidget(GetDlgItem(dialog, id));
}

template <class T>
T* control(HWND dialog, int id) {
    // Gives null when the control is of another Qt class. The callers use the result unchecked, so
    // the id and the class must agree with the template.
    return qobject_cast<T*>(control(dialog, id));
}

std::string text(HWND dialog, int id) {
    // Reads through the dialog service and not from the widget, so the tests see the text the
    // program itself would get. At most 255 bytes fit beside the terminator.
    char buffer[256];
    GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
    return buffer;
}

// Handles nothing, so a dialog created with it shows only what its template and the dialog
// services put there, with no text filled in by the program's own procedures.
INT_PTR quietProcedure(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

// The program's frame window with its menu, and the four dialogs owned by it.
class Dialogs : public ::testing::Test {
protected:
    // Runs once for all tests of the fixture. The resources come first because the window class
    // names a menu and an icon among them, and the class must be registered before SetUp creates a
    // frame from it.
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

    // Gives each test an empty scene and a new frame. The frame has to exist before initDialogs,
    // which receives it for the dialogs; the four dialog objects themselves are globals and are
    // set up again for every test.
    void SetUp() override {
        newScene();
        frameWindow.prepare(400, 400, "Kavrel 0.1", &application, frameClass, nullptr, 1);
        frameWindow.setStyleKind(FrameStyle);
        ASSERT_EQ(frameWindow.create(0), 1);
        initDialogs(&frameWindow);
    }

    // Destroys the dialogs before the frame they belong to, then flushes the deleted windows, so
    // that the closing check sees the final state. A window that a test leaves visible is reported
    // here, under its Qt class name.
    void TearDown() override {
        // Only the two dialogs that tests show modeless can still be open here; a modal one has
        // ended by the time its show returns. The pointer is null once a dialog has closed, so a
        // test may close it or leave it open.
        for (DialogWindow* dialog : {&positionDialog, &faceDialog})
            if (dialog->window != nullptr)
                DestroyWindow(dialog->window);
        DestroyWindow(frameWindow.hwnd);
        flushDeletedWindows();
        newScene();
        for (QWidget* widget : QApplication::topLevelWidgets())
            EXPECT_FALSE(widget->isVisible()) << widget->metaObject()->className();
    }

    // False for an unchecked item and also when the menu has no item with this command.
    static bool checked(UINT command) {
        QAction* action = menuAction(GetMenu(frameWindow.hwnd), command);
        return action != nullptr && action->isChecked();
    }

    // A triangle and a quad, the quad coloured (12, 34, 56) and selected.
    static void makeFaces() {
        // The vertices lie in a zigzag: (0, 0, 0), (1, 1, 0), (2, 0, 0), (3, 1, 0), (4, 0, 0). The
        // triangle takes 0, 1, 2 and the quad 1, 2, 3, 4, so they share two corners.
        for (int i = 0; i < 5; ++i)
            appendVertex(i, i % 2, 0);
        for (const std::vector<int>& corners : {std::vector<int>{0, 1, 2}, {1, 2, 3, 4}}) {
            for (int corner : corners)
                toggleVertexSelection(corner);
            createFaceFromSelection();
            // Without this the second round would toggle vertices 1 and 2 off again instead of
            // selecting them, since the triangle has just used both.
            clearVertexSelection();
        }
        // Index 1 is the quad, the second face made in the empty scene. The triangle keeps its
        // default colour and stays unselected, which lets tests check that OK changes the selected
        // face alone.
        FaceTable[1].setColour(12, 34, 56);
        selectFace(1);
    }

    static Application application;
    // A pointer, so that the class can be ended in TearDownTestSuite; a static object would live
    // until the process exits.
    static WindowClass* frameClass;
};

Application Dialogs::application;
WindowClass* Dialogs::frameClass = nullptr;

// One control of a template as the dialog shows it: its Qt class, id, text and place in
// dialog units.
struct ControlCase {
    // Compared with the class name in Qt's meta object, so it must be the exact class and not a
    // base of it.
    const char* kind;
    // Unique at most within one dialog: 1006 is a label in POSITIONDLG and a button in
    // EDITFACEDLG, 1017 a button there and an edit box in COPYDLG.
    int id;
    const char* text;
    int x, y, width, height;
};

// The controls are compared with the dialog's children index by index, so an entry moved, added or
// left out here fails even if the dialog holds the right set.
struct DialogCase {
    const char* name;
    const char* caption;
    std::vector<ControlCase> controls; // every control, in template order
};

// The four templates, control by control.
const std::vector<DialogCase>& dialogCases() {
    static const std::vector<DialogCase> cases = {
        {"POSITIONDLG",
         "Position",
         {
             {"QLabel", IDC_STATIC, "X:", 5, 5, 10, 8},
             {"QLabel", IDC_STATIC, "Y:", 5, 15, 10, 8},
             {"QLabel", IDC_STATIC, "Z:", 5, 25, 8, 10},
             {"QLabel", 1000, "", 20, 5, 55, 8},
             {"QLabel", 1001, "", 20, 15, 55, 8},
             {"QLabel", 1002, "", 20, 25, 55, 8},
             // The names of the pixel position: as wide as the room up to the values.
             {"QLabel", IDC_STATIC, "SX:", 5, 35, 15, 8},
             {"QLabel", 1005, "", 20, 35, 60, 8},
             {"QLabel", IDC_STATIC, "SY:", 5, 45, 15, 8},
             {"QLabel", 1004, "", 20, 45, 60, 8},
             {"QLabel", IDC_STATIC, "SZ:", 5, 55, 15, 8},
             {"QLabel", 1006, "", 20, 55, 60, 8},
         }},
        {"ABOUTDLG",
         "A propos de ....",
         {
             {"QLabel", IDC_STATIC, "Kavrel Editor", 5, 5, 85, 10},
             {"QLabel", IDC_STATIC,
              "Salut Tout le monde! Ceci est la version 0.1 de mon éditeur 3D pour Direct3D. "
              "J'ai l'intention de sortir la version 0.2, qui permettra peut-etre de zoomer et "
              "aura une meilleure interface, d'ici quelques temps! ",
              5, 20, 85, 73},
             {"QLabel", IDC_STATIC, "", 125, 5, 20, 20}, // the icon
             {"QLabel", IDC_STATIC, "Commentaires:", 94, 28, 85, 10},
             {"QLabel", IDC_STATIC, "Par le suivi des tickets (issues)", 94, 41, 85, 20},
             {"QLabel", IDC_STATIC, "du dépôt de Kavrel,", 94, 63, 85, 20},
             {"QLabel", IDC_STATIC, "voir README.md", 94, 84, 85, 9},
         }},
        {"EDITFACEDLG",
         "Edition de faces...",
         {
             {"QPushButton", IDOK, "OK", 130, 5, 50, 14},
             {"QPushButton", 1006, "Cancel", 129, 24, 50, 14},
             {"QScrollBar", 1008, "", 5, 5, 65, 8},
             {"QScrollBar", 1009, "", 5, 15, 65, 8},
             {"QScrollBar", 1010, "", 5, 25, 65, 8},
             {"QLineEdit", 1011, "", 75, 5, 25, 12},
             {"QLineEdit", 1012, "", 75, 15, 25, 12},
             {"QLineEdit", 1013, "", 75, 25, 25, 12},
             {"QPushButton", 1017, "Inverser", 130, 44, 49, 12},
         }},
        {"COPYDLG",
         "Copie de Vertex...",
         {
             {"QPushButton", IDOK, "OK", 90, 10, 30, 10},
             {"QPushButton", IDCANCEL, "Cancel", 90, 25, 30, 10},
             {"QLineEdit", 1016, "", 40, 10, 40, 10},
             {"QLineEdit", 1017, "", 40, 25, 40, 10},
             {"QLineEdit", 1018, "", 40, 40, 40, 10},
             {"QLabel", IDC_STATIC, "Offset X:", 5, 10, 30, 10},
             {"QLabel", IDC_STATIC, "Offset Y:", 5, 25, 30, 10},
             {"QLabel", IDC_STATIC, "Offset Z:", 5, 40, 30, 10},
         }},
    };
    return cases;
}

// Dialog units in pixels for `font`: across, a quarter of the average width of the 52
// letters; down, an eighth of the line height; both rounded to the nearest pixel.
QRect dialogUnitsToPixels(const QFont& font, int x, int y, int width, int height) {
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The average letter width is letters / 52, rounded to the nearest pixel in integers. For 364
    // pixels, 364 / 26 = 14 and (14 + 1) / 2 = 7; for 390, 15 gives 8, as 7.5 is rounded up.
    const int baseWidth = (letters / 26 + 1) / 2;
    const int baseHeight = metrics.height();
    // Adding half the divisor before dividing rounds to the nearest pixel. With a base width of 7,
    // 65 units become (455 + 2) / 4 = 114 pixels. Position and size are rounded separately, so a
    // right edge may differ by a pixel from its own conversion.
    const auto across = [&](int units) { return (units * baseWidth + 2) / 4; };
    const auto down = [&](int units) { return (units * baseHeight + 4) / 8; };
    return {across(x), down(y), across(width), down(height)};
}

// Whether the text of a control shows whole in it, measured with the control's own font:
// a label's words wrapped into its inner width, no line wider than that and the ink of
// the last line above the bottom edge; a button's one line inside its frame.
bool textFits(QWidget* widget, const QString& text) {
    // Covers the value labels, the scroll bars and the icon, whose entries have no text to
    // measure.
    if (text.isEmpty())
        return true;
    const QFont font = widget->font();
    const QFontMetrics metrics(font);
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        // The style decides how much of a button its frame takes, so the room for text is asked
        // from the style with an option filled from this very button.
        const QRect inner =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        return metrics.horizontalAdvance(text) <= inner.width() &&
               metrics.height() <= inner.height();
    }
    const QRect inner = widget->contentsRect();
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal top = 0;
    qreal widest = 0;
    QString lastLine;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set before the line is measured, as this is what breaks the text.
        // WordWrap never splits a word, so one word wider than the label gives a natural width
        // above the inner width and fails the check at the end.
        line.setLineWidth(inner.width());
        widest = std::max(widest, line.naturalTextWidth());
        // Nothing is added for the first line, so `top` ends as the upper edge of the last line
        // and not as the height of the whole text: three lines of 16 pixels give 32.
        if (!lastLine.isNull())
            top += line.height();
        lastLine = text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    // Below the last baseline only what the letters of that line really reach.
    const int inkBelow = std::max(metrics.tightBoundingRect(lastLine).bottom() + 1, 0);
    // The last line needs its ascent and the ink below its baseline, not its full height. With a
    // top of 16, an ascent of 12 and letters reaching 3 pixels down, 31 pixels are enough where
    // two full lines would need 32.
    return widest <= inner.width() && top + metrics.ascent() + inkBelow <= inner.height();
}

// Builds each dialog straight from its template under quietProcedure and compares it with
// dialogCases. The counts are asserted first, because the loop then uses one index for both lists.
TEST_F(Dialogs, TemplatesGiveEachDialogItsCaptionControlsAndTexts) {
    for (const DialogCase& d : dialogCases()) {
        SCOPED_TRACE(d.name);
        HWND dialog =
            CreateDialogParamA(processInstance(), d.name, frameWindow.hwnd, quietProcedure, 0);
        ASSERT_NE(dialog, nullptr);
        QWidget* widget = outerWidget(dialog);
        EXPECT_EQ(widget->windowTitle().toStdString(), d.caption);
        EXPECT_TRUE(widget->windowFlags() & Qt::WindowCloseButtonHint);
        const std::vector<HWND> controls = liveWindow(dialog)->children;
        ASSERT_EQ(controls.size(), d.controls.size());
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const ControlCase& c = d.controls[i];
            SCOPED_TRACE(testing::Message() << "control " << i << " \"" << c.text << "\"");
            QWidget* item = outerWidget(controls[i]);
            ASSERT_NE(item, nullptr);
            EXPECT_STREQ(item->metaObject()->className(), c.kind);
            EXPECT_EQ(GetDlgCtrlID(controls[i]), c.id);
            // A lookup by IDC_STATIC could return any of several labels, so only the other ids are
            // checked to lead back to this same control.
            if (c.id != IDC_STATIC) {
                EXPECT_EQ(GetDlgItem(dialog, c.id), controls[i]);
            }
            // For the same reason a static label's text is read from its widget, while every other
            // control goes through GetDlgItemTextA.
            const QString shown = c.id == IDC_STATIC && std::string(c.kind) == "QLabel"
                                      ? qobject_cast<QLabel*>(item)->text()
                                      : QString::fromStdString(text(dialog, c.id));
            EXPECT_EQ(shown.toStdString(), c.text);
            const QRect place = item->geometry();
            // Dialog units depend on the dialog's font, so the dialog's font is used and not the
            // control's.
            const QRect expected = dialogUnitsToPixels(widget->font(), c.x, c.y, c.width, c.height);
            EXPECT_EQ(
                (std::array{place.x(), place.y(), place.width(), place.height()}),
                (std::array{expected.x(), expected.y(), expected.width(), expected.height()}));
            EXPECT_TRUE(textFits(item, QString::fromUtf8(c.text)))
                << "the text does not fit its control of " << item->width() << " x "
                << item->height() << " pixels";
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
    // Six texts and the icon, which is a label too; the loop tells it apart by its pixmap.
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

// No face is made or selected here, and the bars then start at 50. A bar reaches nMax - nPage + 1
// at most, so for 0 to 255 with a page of 15 the stored maximum has to be 255 + 15 - 1 = 269.
TEST_F(Dialogs, ScrollHelpersReachExactlyTheRangeTheySet) {
    EXPECT_EQ(faceDialog.show(DialogWindow::Modeless), DialogWindow::ModelessResult);
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(GetDlgItem(faceDialog.window, FaceRedBar), SB_CTL, &info));
    EXPECT_EQ(info.nMin, 0);
    EXPECT_EQ(info.nMax, 269);
    EXPECT_EQ(info.nPage, 15u);
    EXPECT_EQ(info.nPos, 50);

    // Each code is what a scroll message carries: the request in the low word and, for the thumb,
    // the position in the high word. A page from 250 would reach 265 and stops at 255; a page left
    // from 10 would reach -5 and stops at 0.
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
        // Sets the start position anew, so that no case depends on where the one before it ended.
        faceDialog.setScrollBar(FaceRedBar, 0, 255, 15, c.from);
        faceDialog.handleScroll(FaceRedBar, c.code);
        EXPECT_EQ(faceDialog.scrollBarPosition(FaceRedBar), c.to) << c.from << " " << c.code;
    }
    // What the user sees: Qt's bar spans the same positions.
    EXPECT_EQ(control<QScrollBar>(faceDialog.window, FaceRedBar)->maximum(), 255);
    // The green bar has a page of its own, 5 and not 15; the preview test counts on it when it
    // expects 55 after one page from 50.
    EXPECT_EQ(control<QScrollBar>(faceDialog.window, FaceGreenBar)->pageStep(), 5);
}

// Follows a colour from the selected face to the boxes, from the bars to the boxes, and from the
// bars to the painted preview. The boxes start with the face's colour, while the bars start at 50
// whatever that colour is.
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
    // Pressing, moving and releasing the slider gives the signals of a real drag; setting the
    // value directly would skip the press and the release.
    red->setSliderDown(true);
    red->setSliderPosition(200);
    red->setSliderDown(false);
    EXPECT_EQ(faceDialog.scrollBarPosition(FaceRedBar), 200);
    EXPECT_EQ(text(dialog, FaceRedBox), "200");
    // Green and blue change from 34 and 56 to 50 although only red was moved: one scroll rewrites
    // all three boxes from the bars, so the face's colour is lost from them.
    EXPECT_EQ(text(dialog, FaceGreenBox), "50");
    EXPECT_EQ(text(dialog, FaceBlueBox), "50");
    const QImage picture = outerWidget(dialog)->grab().toImage();
    // One point near the preview's upper left, one in its lower right corner, and one a pixel
    // further both ways, which must have another colour.
    EXPECT_EQ(picture.pixelColor(160, 8), QColor(200, 50, 50));
    EXPECT_EQ(picture.pixelColor(189, 56), QColor(200, 50, 50));
    EXPECT_NE(picture.pixelColor(190, 57), QColor(200, 50, 50));

    // A page to the right of the green bar, clicked on the bar's right end.
    auto* green = control<QScrollBar>(dialog, FaceGreenBar);
    // One page takes green from 50 to 55. Were Qt's own step applied on top of the procedure's,
    // the bar would stand at 60.
    green->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(text(dialog, FaceGreenBox), "55");
    EXPECT_EQ(outerWidget(dialog)->grab().toImage().pixelColor(170, 30), QColor(200, 55, 50));
    // The bar moves only as the procedure says, never by Qt's own step.
    EXPECT_EQ(green->value(), 55);
}

// Takes one open dialog through OK, Enter, Escape, the flip button, Cancel and the close box in
// turn. After each input runMainLoopOnce empties the queue before the effect is checked, and the
// later steps build on the colours and faces left by the earlier ones.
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
    // Cleared first, so that a 1 afterwards can only come from the click on OK.
    topView.needsRedraw = perspectiveView.needsRedraw = 0;
    QTest::mouseClick(control(dialog, IDOK), Qt::LeftButton);
    runMainLoopOnce();
    EXPECT_EQ(colour(1), (std::array<int, 3>{10, 20, 255}));
    // The triangle is not selected and keeps its default blue.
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
    // The indices are copied out before the click, because `before` is just a reference into the
    // table, which the flip changes.
    const std::vector<int> corners{before.vertices[0]->tableIndex, before.vertices[1]->tableIndex,
                                   before.vertices[2]->tableIndex, before.vertices[3]->tableIndex};
    QTest::mouseClick(control(dialog, FaceFlip), Qt::LeftButton);
    runMainLoopOnce();
    // The flipped face is looked for at the end of the table. Corners read above as 1, 2, 3, 4
    // must come back here as 4, 3, 2, 1.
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
    // The local handle still names the old window, while faceDialog.window is already null;
    // together they show that the window is gone and the object has let go of it.
    EXPECT_FALSE(IsWindow(dialog));

    // Closing set the flag to 0, so it is raised again before the dialog is shown, and the handle
    // is fetched anew, as this is another window.
    faceDialogOpen = 1;
    faceDialog.show(DialogWindow::Modeless);
    dialog = faceDialog.window;
    outerWidget(dialog)->close();
    runMainLoopOnce();
    EXPECT_EQ(faceDialogOpen, 0);
    EXPECT_EQ(faceDialog.window, nullptr);
    EXPECT_FALSE(IsWindow(dialog));
}

TEST_F(Dialogs, FaceDialogTakesTypedColoursAboveTheRangeAs255) {
    makeFaces();
    faceDialogOpen = 1;
    faceDialog.show(DialogWindow::Modeless);
    HWND dialog = faceDialog.window;
    // Blanks around the number and leading zeros are accepted, and any number above 255 counts as
    // 255, however many digits it has. A sign or a letter makes the whole text 0: "12abc" is not
    // read as 12, and the long row of nines ending in x is 0, not 255.
    const struct {
        const char* typed;
        int colour;
    } cases[] = {
        {"255", 255},
        {"256", 255},
        {"4294967295", 255},
        {"4294967296", 255}, // no longer fits in 32 bits
        {"99999999999", 255},
        {" 0000000000000000000000000000000000000000000000000000000000000000000000077 ", 77},
        {"999999999999999999999999999999999999999999999999999999999999999999999999999", 255},
        {"99999999999999999999999999999999999999999999999999999999999999999999999x", 0},
        {"-3", 0},
        {"+3", 0},
        {"12abc", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        // A colour that no case expects, so a click that did nothing cannot pass with the result
        // of the case before.
        FaceTable[1].setColour(1, 2, 3);
        control<QLineEdit>(dialog, FaceRedBox)->setText(QString::fromUtf8(c.typed));
        // Green stays valid throughout, showing that a bad text in one box does not spoil the
        // value of another.
        control<QLineEdit>(dialog, FaceGreenBox)->setText(QStringLiteral("20"));
        control<QLineEdit>(dialog, FaceBlueBox)->setText(QString::fromUtf8(c.typed));
        QTest::mouseClick(control(dialog, IDOK), Qt::LeftButton);
        runMainLoopOnce();
        const Face& face = FaceTable[1];
        EXPECT_EQ((std::array<double, 3>{face.red, face.green, face.blue}),
                  (std::array<double, 3>{double(c.colour), 20, double(c.colour)}))
            << c.typed;
    }
}

// Runs the modal copy dialog once per case on a scene with one selected vertex, typing and
// finishing from inside the dialog's own loop. Enter and OK copy the vertex if all three offsets
// fit a float; the other ways of closing leave the scene alone.
TEST_F(Dialogs, CopyDialogReadsItsBoxesAsNumbers) {
    enum class Finish { Enter, Ok, Escape, Cancel, CloseBox };
    // Unlike the colour boxes, these take the longest number at the start of the text: "1,5" gives
    // 1, "7.25xyz" gives 7.25, "0x10" gives 0. Size is judged with the exponent applied, so
    // "0.0000000001e999" is 1e989 and too large, while "1000e-1000" is 1e-997 and becomes 0.
    const struct {
        std::array<const char*, 3> typed;
        Finish finish;
        bool copies;
        // Looked at only when `copies` is true.
        std::array<float, 3> offset;
    } cases[] = {
        {{"1,5", "abc", ""}, Finish::Enter, true, {1, 0, 0}},
        {{" -2.5e1", "+.5", "7.25xyz"}, Finish::Ok, true, {-25, 0.5f, 7.25f}},
        {{"", "", ""}, Finish::Ok, true, {0, 0, 0}},
        {{"inf", "nan", "0x10"}, Finish::Ok, true, {0, 0, 0}},
        // Beyond a float's range nothing is copied, beyond a double's too; too small to
        // tell from 0 is 0.
        {{"1e39", "0", "0"}, Finish::Ok, false, {}},
        {{"0", "1e999", "0"}, Finish::Ok, false, {}},
        {{"0", "0", "-1e999"}, Finish::Ok, false, {}},
        {{"0.0000000001e999", "0", "0"}, Finish::Ok, false, {}},
        {{"1e-999", "-1e-999", "1000e-1000"}, Finish::Ok, true, {0, 0, 0}},
        {{"0.00000000000000000001", "0", "1e38"}, Finish::Ok, true, {0, 0, 1e38f}},
        {{"1", "1", "1"}, Finish::Escape, false, {}},
        {{"1", "1", "1"}, Finish::Cancel, false, {}},
        {{"1", "1", "1"}, Finish::CloseBox, false, {}},
    };
    for (const auto& c : cases) {
        // Every case starts with the single vertex (1, 2, 3) selected, so a copy always lands at
        // index 1 and a refusal leaves a count of 1.
        newScene();
        appendVertex(1, 2, 3);
        toggleVertexSelection(0);
        frameMessagesDuringCopy = 0;
        // Should the dialog's loop wait for another message after the close box, this
        // gives it one, so the case fails instead of hanging.
        bool rescued = false;
        // Started only by the close-box case. It is local to the round, so it is destroyed with it
        // and cannot fire into a later case.
        QTimer rescue;
        rescue.setSingleShot(true);
        QObject::connect(&rescue, &QTimer::timeout, [&rescued] {
            rescued = true;
            PostMessageA(nullptr, WM_NULL, 0, 0);
        });
        // Has to be prepared before show, which returns only when the dialog has ended.
        ModalScript script;
        script.then(onModal<QDialog>([&](QDialog* widget) {
            if (widget->objectName() != QStringLiteral("COPYDLG"))
                return false;
            HWND dialog = windowOfWidget(widget);
            const std::array<int, 3> boxes{CopyX, CopyY, CopyZ};
            for (std::size_t i = 0; i < boxes.size(); ++i)
                control<QLineEdit>(dialog, boxes[i])->setText(QString::fromUtf8(c.typed[i]));
            // Posted before the closing input, so that it waits in the queue while the dialog is
            // still up. The close-box case gets no such message, since an extra one could wake the
            // loop and hide that it was waiting.
            if (c.finish != Finish::CloseBox)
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
                rescue.start(10000);
                break;
            }
            return true;
        }));
        // The result is 0 however the dialog ends, so whether something was copied is told by the
        // vertex count alone.
        EXPECT_EQ(copyDialog.show(DialogWindow::Modal), 0);
        EXPECT_EQ(copyDialog.window, nullptr);
        EXPECT_FALSE(rescued) << "the close box ended the dialog only at the next message";
        EXPECT_EQ(frameMessagesDuringCopy, c.finish == Finish::CloseBox ? 0 : 1)
            << "the frame gets its messages while the dialog is up";
        // An assertion that stops the test, because VertexTable[1] is read next. The exact
        // comparison there works on float sums: offsets of -25, 0.5 and 7.25 give -24, 2.5 and
        // 10.25.
        ASSERT_EQ(VertexTable.count, c.copies ? 2 : 1) << c.typed[0];
        if (c.copies) {
            const Vertex& copy = VertexTable[1];
            EXPECT_EQ((std::array<float, 3>{copy.x, copy.y, copy.z}),
                      (std::array<float, 3>{1 + c.offset[0], 2 + c.offset[1], 3 + c.offset[2]}))
                << c.typed[0] << " " << c.typed[1] << " " << c.typed[2];
        }
        // Takes what the round left in the queue, so that it cannot reach the next case's dialog.
        runMainLoopOnce();
    }
}

TEST_F(Dialogs, PositionDialogShowsTheMouseAndUnchecksItsItemOnClose) {
    // The item is checked by hand first; otherwise finding it unchecked after the close would
    // prove nothing.
    frameWindow.checkMenuItem(PositionCommand);
    EXPECT_EQ(positionDialog.show(DialogWindow::Modeless), DialogWindow::ModelessResult);
    HWND dialog = positionDialog.window;
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(outerWidget(dialog)->isVisible());

    // World and pixel values are both shown with six decimals, the whole pixel numbers included.
    // There is no depth for a pixel, so the SZ value stays empty.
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
    EXPECT_FALSE(checked(PositionCommand));
    EXPECT_EQ(positionDialog.window, nullptr);
    EXPECT_FALSE(IsWindow(dialog));
    showMousePosition(); // goes nowhere

    // Opening it a second time shows that closing left the dialog object usable. It is left open
    // here and TearDown destroys it.
    frameWindow.checkMenuItem(PositionCommand);
    positionDialog.show(DialogWindow::Modeless);
    EXPECT_TRUE(IsWindow(positionDialog.window));
}

TEST_F(Dialogs, AboutBoxClosesOnlyThroughItsCloseBox) {
    bool stayedOpen = false;
    ModalScript script;
    script.then(onModal<QDialog>([&](QDialog* widget) {
        if (widget->objectName() != QStringLiteral("ABOUTDLG")) {
            ADD_FAILURE() << "another dialog than the About box: "
                          << widget->objectName().toStdString();
            // An unexpected dialog has to be ended too, or show would never return and the test
            // would hang instead of failing.
            endModal(widget);
            return true;
        }
        QTest::keyClick(widget, Qt::Key_Escape);
        QTest::keyClick(widget, Qt::Key_Return);
        // Lets the box's own loop take the keys before looking.
        MSG message;
        while (takeMessage(&message, false))
            if (!IsDialogMessageA(windowOfWidget(widget), &message))
                DispatchMessageA(&message);
        // Noted before the close, as the widget's state can no longer be asked once show has
        // returned.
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
    // Qt gives keyboard focus only within the active window, and focusWidget would otherwise not
    // follow the Tab keys.
    QApplication::setActiveWindow(outerWidget(dialog));
    // Template order of the tab stops: OK, Cancel, the three boxes, Inverser.
    const std::array<int, 7> order{IDOK,        FaceCancel, FaceRedBox, FaceGreenBox,
                                   FaceBlueBox, FaceFlip,   IDOK};
    control(dialog, IDOK)->setFocus();
    // The first entry is where the focus is set, so checking starts at the second. The closing
    // IDOK tests that Tab wraps from the last stop to the first, and Shift+Tab below goes back
    // over the same seam.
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
    testing::internal::CaptureStderr();
    showDepthRefusal();
    // Readable even where the box is not; the box may add Qt's own notes after it.
    const std::string printed = testing::internal::GetCapturedStderr();
    // Compares the first line only, newline included. If nothing ended in a newline, find gives
    // npos, npos + 1 is 0, and the empty string fails the comparison.
    EXPECT_EQ(printed.substr(0, printed.find('\n') + 1),
              "Vous devez configurer votre bureau avec 16 ou 24bits de profondeurs de "
              "couleur.\n");
    EXPECT_EQ(caption, QStringLiteral("Attention..."));
    EXPECT_EQ(shown, QStringLiteral("Vous devez configurer votre bureau avec 16 ou 24bits de "
                                    "profondeurs de couleur."));
    EXPECT_EQ(buttons, 1);
}

TEST_F(Dialogs, AYesNoBoxSaysOuiAndNonAndEnterTakesItsDefaultButton) {
    struct Case {
        UINT type;
        const char* defaultText;
        int enter;
    };
    // MB_DEFBUTTON2 moves the default from Oui to Non, and Enter must return the matching id. The
    // third case adds an icon flag, which must not disturb the choice of the default.
    const Case cases[] = {{MB_YESNO, "Oui", IDYES},
                          {MB_YESNO | MB_DEFBUTTON2, "Non", IDNO},
                          {MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2, "Non", IDNO}};
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.type);
        QStringList labels;
        QString defaultText;
        ModalScript script;
        script.then(onModal<QMessageBox>([&](QMessageBox* box) {
            for (QAbstractButton* button : box->buttons())
                labels << button->text();
            defaultText = box->defaultButton()->text();
            QTest::keyClick(box, Qt::Key_Return);
            return true;
        }));
        EXPECT_EQ(MessageBoxA(nullptr, "Question ?", "Kavrel 0.1", entry.type), entry.enter);
        // Sorted because the order of the buttons in a message box depends on the platform's
        // style.
        labels.sort();
        EXPECT_EQ(labels, QStringList({QStringLiteral("Non"), QStringLiteral("Oui")}));
        EXPECT_EQ(defaultText, QString::fromUtf8(entry.defaultText));
    }
}

// A missing template gives -1 from the modal call and null from the modeless one. The rest asks
// for a control that does not exist, for numbers that do not parse, and for a dialog already
// destroyed.
TEST_F(Dialogs, ServicesRefuseWhatIsNotThere) {
    EXPECT_EQ(DialogBoxParamA(processInstance(), "NODLG", nullptr, quietProcedure, 0), -1);
    EXPECT_EQ(CreateDialogParamA(processInstance(), "NODLG", nullptr, quietProcedure, 0), nullptr);
    HWND dialog =
        CreateDialogParamA(processInstance(), "COPYDLG", frameWindow.hwnd, quietProcedure, 0);
    EXPECT_EQ(GetDlgItem(dialog, 4242), nullptr);
    EXPECT_FALSE(SetDlgItemTextA(dialog, 4242, "x"));
    // Starts as TRUE, so the FALSE expected below shows that the call really wrote it.
    BOOL translated = TRUE;
    EXPECT_EQ(GetDlgItemInt(dialog, 4242, &translated, FALSE), 0u);
    EXPECT_FALSE(translated);
    // 4294967295 is the largest unsigned 32-bit value and one more is refused. "-3" is accepted
    // only as signed and then comes back as the unsigned 4294967293. A refused text gives 0, which
    // the success flag tells from a typed 0.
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
    // In UTF-8 the text takes 5 bytes, as é needs two, and the terminator makes 6. Four bytes of
    // text would fit but would split é, so only "abc" is copied and 3 is returned.
    char small[5];
    EXPECT_EQ(GetDlgItemTextA(dialog, CopyX, small, sizeof small), 3u);
    EXPECT_STREQ(small, "abc");
    DestroyWindow(dialog);
    // From here on the handle is stale and each service must refuse it. The null message also
    // shows that IsDialogMessageA turns down the window without needing a message to read.
    EXPECT_FALSE(EndDialog(dialog, 0));
    EXPECT_EQ(GetDlgItem(dialog, CopyX), nullptr);
    EXPECT_FALSE(IsDialogMessageA(dialog, nullptr));
}

} // namespace
