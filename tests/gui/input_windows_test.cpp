// The orthographic views driven through their real windows: the editor started as the
// program starts, the mouse, keys and pop-up menu delivered by the window system, and the
// model and the presented pictures read afterwards.
#include "support/editor_session.h"

#include "editor/app_dialogs.h"
#include "editor/command_ids.h"
#include "editor/view_input.h"
#include "framework/app_window.h"
#include "platform/window_internal.h"
#include "platform/window_widgets.h"
#include "scene/editing.h"
#include "scene/model.h"
#include "views/interaction.h"
#include "views/view_window.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <vector>

using namespace platform;
using editor_test::checked;
using editor_test::choose;
using editor_test::presented;
using editor_test::run;

namespace {

// Mouse input as the window system delivers it: through the frame's Qt window, at a point
// of a view's client area (null: of the frame's MDI client).
void mouse(QTest::MouseAction action, HWND window, QPoint point,
           Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWindow* frame = outerWidget(frameWindow.hwnd)->windowHandle();
    const HWND target = window != nullptr ? window : frameWindow.mdiClient;
    const QPoint local = frame->mapFromGlobal(clientWidget(target)->mapToGlobal(point));
    QTest::mouseEvent(action, frame, action == QTest::MouseMove ? Qt::NoButton : button, modifiers,
                      local);
}

// The same at a point of the screen, wherever it falls.
void mouseOnScreen(QTest::MouseAction action, QPoint global) {
    QWindow* frame = outerWidget(frameWindow.hwnd)->windowHandle();
    QTest::mouseEvent(action, frame, action == QTest::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier, frame->mapFromGlobal(global));
}

void clickAt(HWND window, QPoint point, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    mouse(QTest::MouseMove, window, point);
    mouse(QTest::MouseClick, window, point, Qt::LeftButton, modifiers);
    run();
}

// What happened to the view pop-up menu once it showed.
struct PopUpSeen {
    bool shown = false;
    QRect geometry;
    bool stillOpenAfterTheClick = false;
};

// Right-clicks the view at `point`, then, in the pop-up, clicks `command` with `button`;
// a menu that stays open is closed with Escape.
PopUpSeen popUpAndChoose(HWND window, QPoint point, int command,
                         Qt::MouseButton button = Qt::LeftButton) {
    PopUpSeen seen;
    // The menu shows inside the view's handling of the release, in a loop of its own:
    // act on it from there, as soon as it is up.
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr || seen.shown)
            return;
        seen.shown = true;
        seen.geometry = menu->geometry();
        if (QAction* action = menuAction(viewPopupMenu, static_cast<UINT>(command)))
            QTest::mouseClick(menu, button, Qt::NoModifier, menu->actionGeometry(action).center());
        seen.stillOpenAfterTheClick = menu->isVisible();
        if (menu->isVisible())
            menu->close();
    });
    watcher.start(5);
    mouse(QTest::MouseMove, window, point);
    mouse(QTest::MouseClick, window, point, Qt::RightButton);
    run();
    watcher.stop();
    return seen;
}

void key(HWND window, Qt::Key which) {
    QTest::keyClick(clientWidget(window), which);
    run();
}

// The colour presented at a pixel of a view.
QRgb presentedAt(HWND window, QPoint point) {
    return presented(window).pixel(point);
}

const QRgb Background = qRgb(155, 155, 155);

// Whether a view shows the fence's blue at a pixel (the vertex markers are blue too: the
// points looked at lie on no marker).
bool fenceAt(HWND window, QPoint point) {
    const QRgb pixel = presentedAt(window, point);
    return qRed(pixel) == 0 && qGreen(pixel) == 0 && qBlue(pixel) >= 248;
}

void expectVertex(int index, float x, float y, float z) {
    ASSERT_LT(index, VertexTable.count);
    EXPECT_FLOAT_EQ(VertexTable[index].x, x);
    EXPECT_FLOAT_EQ(VertexTable[index].y, y);
    EXPECT_FLOAT_EQ(VertexTable[index].z, z);
}

class ViewWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tool and a fence or drag left by another test end through the views' own
        // commands once a view is open.
        choose(TopViewCommand);
        top = topAppWindow.hwnd;
        PostMessageA(top, WM_COMMAND, MoveXYCommand, 0);
        PostMessageA(top, WM_LBUTTONUP, 0, 0);
        PostMessageA(top, WM_COMMAND, CreateVertexCommand, 0);
        run();
        newScene();
        run();
    }

    // Opens a second view beside the top one.
    HWND openBeside(int command, AppWindow& window) {
        choose(command);
        MoveWindow(window.hwnd, 300, 0, 256, 275, TRUE);
        run();
        // The view read its new place on the screen, where its pictures go.
        const QPoint corner = clientWidget(window.hwnd)->mapToGlobal(QPoint(0, 0));
        EXPECT_EQ(window.screenClientRect.left, corner.x());
        EXPECT_EQ(window.screenClientRect.top, corner.y());
        return window.hwnd;
    }

    editor_test::EditorSession session;
    HWND top = nullptr;
};

TEST_F(ViewWindowsTest, ClickCreatesAVertexWhereItIsDrawn) {
    clickAt(top, QPoint(150, 75));
    ASSERT_EQ(VertexTable.count, 1);
    expectVertex(0, 2, 0, 4);
    EXPECT_NE(presentedAt(top, QPoint(150, 75)), Background);
    EXPECT_EQ(presentedAt(top, QPoint(160, 75)), Background);
}

TEST_F(ViewWindowsTest, PicksAndFenceThroughTheMouse) {
    const int a = appendVertex(-2, 0, 2) == 1 ? VertexTable.count - 1 : -1; // pixel (100, 100)
    const int b = appendVertex(2, 0, -2) == 1 ? VertexTable.count - 1 : -1; // pixel (150, 150)
    popUpAndChoose(top, QPoint(200, 200), SelectionCommand);
    ASSERT_EQ(toolMode, ToolMode::SelectVertex);
    clickAt(top, QPoint(100, 100));
    clickAt(top, QPoint(150, 150), Qt::ControlModifier);
    ASSERT_EQ(VertexSelection.count, 2);
    EXPECT_EQ(VertexSelection[0], a);
    EXPECT_EQ(VertexSelection[1], b);
    clickAt(top, QPoint(150, 150), Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(VertexSelection.count, 1);
    EXPECT_EQ(VertexSelection[0], b);
    // The selected vertex carries its square; the other its plus only.
    EXPECT_NE(presentedAt(top, QPoint(155, 155)), Background);
    EXPECT_EQ(presentedAt(top, QPoint(105, 105)), Background);

    popUpAndChoose(top, QPoint(200, 200), FenceCommand);
    mouse(QTest::MouseMove, top, QPoint(90, 90));
    mouse(QTest::MousePress, top, QPoint(90, 90));
    mouse(QTest::MouseMove, top, QPoint(120, 120));
    run();
    EXPECT_TRUE(fenceActive);
    EXPECT_EQ(VertexSelection.count, 0);
    mouse(QTest::MouseRelease, top, QPoint(120, 120));
    run();
    EXPECT_FALSE(fenceActive);
    ASSERT_EQ(VertexSelection.count, 1);
    EXPECT_EQ(VertexSelection[0], a);
}

TEST_F(ViewWindowsTest, DragCarriedFromTheTopViewIntoTheFrontView) {
    ASSERT_EQ(appendVertex(0, 1, 0), 1); // top pixel (125, 125)
    const HWND front = openBeside(FrontViewCommand, frontAppWindow);
    popUpAndChoose(top, QPoint(200, 200), SelectionCommand);
    clickAt(top, QPoint(125, 125));
    ASSERT_EQ(VertexSelection.count, 1);
    popUpAndChoose(top, QPoint(200, 200), MoveXYCommand);

    mouse(QTest::MouseMove, top, QPoint(125, 125));
    mouse(QTest::MousePress, top, QPoint(125, 125));
    mouse(QTest::MouseMove, top, QPoint(150, 75)); // x + 2, z + 4
    run();
    expectVertex(0, 2, 1, 4);
    // In the front view the drag goes on in x and y, measured from the top view's last
    // step: x from 2 to 2 and y from z's 4 to 2.
    mouse(QTest::MouseMove, front, QPoint(150, 100));
    mouse(QTest::MouseRelease, front, QPoint(150, 100));
    run();
    EXPECT_FALSE(dragActive);
    expectVertex(0, 2, -1, 4);
    // Front pixel (150, 137), off the rulers: its centre pixel and square are all that
    // is drawn there.
    EXPECT_NE(presentedAt(front, QPoint(150, 137)), Background);
    EXPECT_NE(presentedAt(front, QPoint(145, 137)), Background);
    EXPECT_EQ(presentedAt(front, QPoint(148, 137)), Background);
}

TEST_F(ViewWindowsTest, DragEndsOnAReleaseAnywhere) {
    QWidget* view = clientWidget(top);
    auto* frame = static_cast<QMainWindow*>(outerWidget(frameWindow.hwnd));
    struct Place {
        const char* what;
        QPoint global;
    };
    const Place places[] = {
        {"the MDI client below the views",
         clientWidget(frameWindow.mdiClient)->mapToGlobal(QPoint(450, 400))},
        {"the view's caption", view->mapToGlobal(QPoint(100, -10))},
        {"the menu bar", frame->menuBar()->mapToGlobal(frame->menuBar()->rect().center())},
        {"outside the frame", frame->frameGeometry().topRight() + QPoint(40, 100)},
    };
    for (const Place& place : places) {
        newScene();
        ASSERT_EQ(appendVertex(0, 0, 0), 1);
        toggleVertexSelection(0);
        popUpAndChoose(top, QPoint(200, 200), MoveXCommand);
        mouse(QTest::MouseMove, top, QPoint(125, 125));
        mouse(QTest::MousePress, top, QPoint(125, 125));
        mouse(QTest::MouseMove, top, QPoint(150, 125));
        run();
        expectVertex(0, 2, 0, 0);
        mouseOnScreen(QTest::MouseMove, place.global);
        mouseOnScreen(QTest::MouseRelease, place.global);
        run();
        EXPECT_FALSE(dragActive) << place.what;
        // Back over the view with no button held, the selection stays where it was.
        mouse(QTest::MouseMove, top, QPoint(175, 125));
        run();
        expectVertex(0, 2, 0, 0);
        clickAt(top, QPoint(175, 125));
        EXPECT_FALSE(dragActive) << place.what;
        expectVertex(0, 2, 0, 0);
    }
}

TEST_F(ViewWindowsTest, DragEndsWhenItsViewIsClosed) {
    const HWND front = openBeside(FrontViewCommand, frontAppWindow);
    ASSERT_EQ(appendVertex(0, 0, 0), 1);
    toggleVertexSelection(0);
    popUpAndChoose(top, QPoint(200, 200), MoveXCommand);
    mouse(QTest::MouseMove, top, QPoint(125, 125));
    mouse(QTest::MousePress, top, QPoint(125, 125));
    mouse(QTest::MouseMove, top, QPoint(150, 125));
    run();
    expectVertex(0, 2, 0, 0);
    // Ctrl+F4 with the button still held closes the view under the drag.
    QTest::keyClick(clientWidget(top), Qt::Key_F4, Qt::ControlModifier);
    run();
    ASSERT_EQ(topView.isOpen, 0);
    EXPECT_FALSE(dragActive);
    // The button still held over the other view steers nothing any more.
    mouse(QTest::MouseMove, front, QPoint(175, 125));
    mouse(QTest::MouseRelease, front, QPoint(175, 125));
    run();
    expectVertex(0, 2, 0, 0);
}

TEST_F(ViewWindowsTest, FenceRedrawsEveryViewAndLeavesNoRectangle) {
    const HWND front = openBeside(FrontViewCommand, frontAppWindow);
    ASSERT_EQ(appendVertex(-2, 2, 2), 1);  // top (100, 100), front (100, 100)
    ASSERT_EQ(appendVertex(-4, 4, -4), 1); // top (75, 175), front (75, 75)
    popUpAndChoose(top, QPoint(200, 200), SelectionCommand);
    clickAt(top, QPoint(100, 100));
    ASSERT_NE(presentedAt(front, QPoint(105, 100)), Background) << "the selected square";

    popUpAndChoose(top, QPoint(200, 200), FenceCommand);
    mouse(QTest::MouseMove, top, QPoint(90, 90));
    mouse(QTest::MousePress, top, QPoint(90, 90));
    run();
    EXPECT_EQ(presentedAt(front, QPoint(105, 100)), Background) << "the press empties it";
    mouse(QTest::MouseMove, top, QPoint(110, 110));
    run();
    // Both views show the one rectangle, from (90, 90) to the mouse.
    EXPECT_TRUE(fenceAt(top, QPoint(110, 100)));
    EXPECT_TRUE(fenceAt(front, QPoint(110, 100)));
    // Carried into the front view, it follows the mouse there, and in the top view too.
    mouse(QTest::MouseMove, front, QPoint(60, 60));
    run();
    EXPECT_FALSE(fenceAt(top, QPoint(110, 100))) << "no older rectangle";
    EXPECT_TRUE(fenceAt(top, QPoint(60, 75)));
    EXPECT_TRUE(fenceAt(front, QPoint(60, 75)));
    mouse(QTest::MouseRelease, front, QPoint(60, 60));
    run();
    EXPECT_FALSE(fenceActive);
    ASSERT_EQ(VertexSelection.count, 1);
    EXPECT_EQ(VertexSelection[0], 1);
    for (const HWND view : {top, front}) {
        EXPECT_FALSE(fenceAt(view, QPoint(60, 75)));
        EXPECT_FALSE(fenceAt(view, QPoint(75, 90)));
    }
    EXPECT_NE(presentedAt(top, QPoint(80, 175)), Background) << "the new selection's square";

    // A tool change in the middle of a fence ends it: no rectangle follows the mouse.
    mouse(QTest::MouseMove, top, QPoint(90, 90));
    mouse(QTest::MousePress, top, QPoint(90, 90));
    mouse(QTest::MouseMove, top, QPoint(120, 120));
    run();
    ASSERT_TRUE(fenceAt(front, QPoint(120, 105)));
    key(top, Qt::Key_Tab);
    EXPECT_FALSE(fenceActive);
    mouse(QTest::MouseMove, front, QPoint(30, 30));
    run();
    for (const HWND view : {top, front}) {
        EXPECT_FALSE(fenceAt(view, QPoint(120, 105)));
        EXPECT_FALSE(fenceAt(view, QPoint(30, 60)));
    }
    mouse(QTest::MouseRelease, front, QPoint(30, 30));
    run();
}

TEST_F(ViewWindowsTest, TabCyclesTheToolsAndShowsTheirCursors) {
    mouse(QTest::MouseMove, top, QPoint(60, 60));
    run();
    const ToolMode cycle[] = {ToolMode::MoveXY,      ToolMode::MoveX,        ToolMode::MoveY,
                              ToolMode::MoveZ,       ToolMode::SelectVertex, ToolMode::SelectFace,
                              ToolMode::CreateVertex};
    for (const ToolMode expected : cycle) {
        key(top, Qt::Key_Tab);
        EXPECT_EQ(toolMode, expected);
        const QCursor* shown =
            cursorImage(CursorTable[static_cast<std::size_t>(toolCursorIndex(expected))]);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(clientWidget(top)->cursor().pixmap().toImage(), shown->pixmap().toImage());
    }
}

TEST_F(ViewWindowsTest, PopUpCentredOnTheMouseAndRightButtonInTheRightView) {
    const HWND right = openBeside(RightViewCommand, rightAppWindow);
    // Low enough in the frame for the whole menu to fit on the screen around the mouse.
    MoveWindow(right, 300, 150, 256, 275, TRUE);
    run();
    const QPoint at(125, 125);
    const PopUpSeen inRight = popUpAndChoose(right, at, MoveZCommand, Qt::RightButton);
    ASSERT_TRUE(inRight.shown);
    EXPECT_FALSE(inRight.stillOpenAfterTheClick);
    EXPECT_EQ(toolMode, ToolMode::MoveZ);
    const QPoint mouseOnScreen = clientWidget(right)->mapToGlobal(at);
    EXPECT_LE(std::abs(inRight.geometry.center().x() - mouseOnScreen.x()), 1);
    EXPECT_LE(std::abs(inRight.geometry.center().y() - mouseOnScreen.y()), 1);
    // The top view's menu takes the left button only.
    const PopUpSeen inTop = popUpAndChoose(top, at, FenceCommand, Qt::RightButton);
    ASSERT_TRUE(inTop.shown);
    EXPECT_TRUE(inTop.stillOpenAfterTheClick);
    EXPECT_EQ(toolMode, ToolMode::MoveZ);
}

TEST_F(ViewWindowsTest, EditionOpensTheFaceDialogOnce) {
    for (const auto& [x, z] : {std::pair{0.0, 0.0}, {2.0, 0.0}, {2.0, -2.0}})
        ASSERT_EQ(appendVertex(x, 0, z), 1);
    for (int i = 0; i < 3; ++i)
        toggleVertexSelection(i);
    popUpAndChoose(top, QPoint(200, 200), CreateFaceCommand);
    ASSERT_EQ(FaceTable.count, 1);
    popUpAndChoose(top, QPoint(200, 200), EditFacesCommand);
    EXPECT_EQ(faceDialog.window, nullptr) << "no face selected";

    popUpAndChoose(top, QPoint(200, 200), SelectionFaceCommand);
    clickAt(top, QPoint(145, 135));
    ASSERT_EQ(FaceSelection.count, 1);
    popUpAndChoose(top, QPoint(200, 200), EditFacesCommand);
    EXPECT_EQ(faceDialogOpen, 1);
    const HWND dialog = faceDialog.window;
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(outerWidget(dialog)->isVisible());
    popUpAndChoose(top, QPoint(200, 200), EditFacesCommand);
    EXPECT_EQ(faceDialog.window, dialog) << "no second dialog";
    PostMessageA(dialog, WM_COMMAND, dialog_ids::FaceCancel, 0);
    run();
    EXPECT_EQ(faceDialogOpen, 0);
}

TEST_F(ViewWindowsTest, MouseAxesFollowTheMouseInTheViewUnderIt) {
    const HWND front = openBeside(FrontViewCommand, frontAppWindow);
    choose(MouseAxesCommand);
    ASSERT_TRUE(checked(MouseAxesCommand));
    const QRgb ruler = qRgb(100, 100, 100);
    mouse(QTest::MouseMove, top, QPoint(60, 200));
    run();
    // The vertical axis one column right of the mouse, the horizontal one on its row.
    EXPECT_EQ(presentedAt(top, QPoint(61, 30)), ruler);
    EXPECT_EQ(presentedAt(top, QPoint(10, 200)), ruler);
    mouse(QTest::MouseMove, front, QPoint(80, 40));
    run();
    EXPECT_EQ(presentedAt(front, QPoint(81, 200)), ruler);
    // Only the view under the mouse is drawn again: the top view keeps its last axes.
    EXPECT_EQ(presentedAt(top, QPoint(61, 30)), ruler);
    choose(MouseAxesCommand);
    EXPECT_EQ(presentedAt(top, QPoint(61, 30)), Background);
}

} // namespace
