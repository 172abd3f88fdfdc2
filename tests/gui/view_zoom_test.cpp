// Zoom, pan and framing through the real windows: the wheel and the middle button over the
// views as the window system delivers them, the two "Affichage" items, and a view closed
// and opened again.
#include "support/editor_session.h"

#include "editor/frame_procedure.h"
#include "editor/unsaved_work.h"
#include "editor/view_input.h"
#include "framework/app_window.h"
#include "platform/window_internal.h"
#include "platform/window_widgets.h"
#include "scene/editing.h"
#include "scene/holders.h"
#include "scene/model.h"
#include "views/framing.h"
#include "views/geometry.h"
#include "views/interaction.h"
#include "views/view_window.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace platform;
using editor_test::choose;
using editor_test::mouse;
using editor_test::presented;
using editor_test::run;

namespace {

constexpr int TopCommand = 40002;
constexpr int FrontCommand = 40006;
constexpr int PerspectiveMenuCommand = 40022;

const QRgb MarkerBlue = qRgb(0, 0, 255);

// A turn of the wheel by `angle` (120 a notch) at a point of a window's client area,
// through the frame's Qt window, then the main loop.
void wheel(HWND window, QPoint point, int angle) {
    QWindow* frame = outerWidget(frameWindow.hwnd)->windowHandle();
    const QPoint global = clientWidget(window)->mapToGlobal(point);
    QWheelEvent event(frame->mapFromGlobal(global), global, QPoint(), QPoint(0, angle),
                      QApplication::mouseButtons(), Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(frame, &event);
    run();
}

ViewCentre centreOf(ViewId view) {
    return viewCentre[static_cast<std::size_t>(view)];
}
double extentOf(ViewId view) {
    return viewWorldExtent[static_cast<std::size_t>(view)];
}

class ViewZoomTest : public ::testing::Test {
protected:
    void SetUp() override {
        choose(TopCommand);
        top = topAppWindow.hwnd;
        choose(FrontCommand);
        front = frontAppWindow.hwnd;
        MoveWindow(front, 300, 0, 256, 275, TRUE);
        run();
        initialTop = presented(top);
    }
    void TearDown() override {
        choose(InitialViewCommand);
        newScene();
        run();
    }

    editor_test::EditorSession session;
    HWND top = nullptr;
    HWND front = nullptr;
    QImage initialTop;
};

TEST_F(ViewZoomTest, TheTwoItemsEndAffichageAfterASeparator) {
    const HMENU display = GetSubMenu(GetMenu(frameWindow.hwnd), 2);
    const QList<QAction*> actions = popupWidget(display)->actions();
    QAction* frameItem = menuAction(display, FrameSceneCommand);
    QAction* initialItem = menuAction(display, InitialViewCommand);
    ASSERT_NE(frameItem, nullptr);
    ASSERT_NE(initialItem, nullptr);
    // Shown with or without a mnemonic's marker.
    EXPECT_EQ(QString(frameItem->text()).remove('&'), QString("Cadrer la scène"));
    EXPECT_EQ(QString(initialItem->text()).remove('&'), QString("Vue initiale"));
    const qsizetype at = actions.indexOf(frameItem);
    ASSERT_GE(at, 1);
    EXPECT_TRUE(actions[at - 1]->isSeparator());
    ASSERT_LT(at + 1, actions.size());
    EXPECT_EQ(actions[at + 1], initialItem);
}

TEST_F(ViewZoomTest, WheelZoomsAboutTheMouseAndRedrawsOnlyThatView) {
    ASSERT_EQ(appendVertex(2, 0, -2), 1); // top pixel (150, 150)
    ASSERT_EQ(appendVertex(0, 0, 0), 1);  // top pixel (125, 125)
    mouse(QTest::MouseMove, top, QPoint(150, 150));
    run();
    const qint64 frontBefore = presented(front).cacheKey();
    const qint64 topBefore = presented(top).cacheKey();
    wheel(top, QPoint(150, 150), 120);
    // One notch in about the vertex under the mouse: it stays there, the origin moves in.
    EXPECT_DOUBLE_EQ(extentOf(TopView), 16);
    EXPECT_NEAR(centreOf(TopView).h, 0.4, 1e-12);
    EXPECT_NEAR(centreOf(TopView).v, 0.4, 1e-12);
    EXPECT_EQ(presented(top).pixel(150, 150), MarkerBlue);
    EXPECT_EQ(presented(top).pixel(118, 118), MarkerBlue);
    EXPECT_NE(presented(top).cacheKey(), topBefore);
    // The mouse's world position is the one under the new mapping.
    EXPECT_NEAR(mouseWorld.x, 2, 1e-12);
    EXPECT_NEAR(mouseWorld.z, -2, 1e-12);
    // The front view was not drawn again, nor zoomed.
    EXPECT_EQ(presented(front).cacheKey(), frontBefore);
    EXPECT_EQ(extentOf(FrontView), StandardViewWorldExtent);
    // Out by two notches from there: 16 * 1.25^2 = 25.
    wheel(top, QPoint(150, 150), -240);
    EXPECT_DOUBLE_EQ(extentOf(TopView), 25);
    EXPECT_EQ(presented(top).pixel(150, 150), MarkerBlue);
    // Half a notch does nothing until the other half comes.
    wheel(top, QPoint(150, 150), 60);
    EXPECT_DOUBLE_EQ(extentOf(TopView), 25);
    wheel(top, QPoint(150, 150), 60);
    EXPECT_DOUBLE_EQ(extentOf(TopView), 20);
}

TEST_F(ViewZoomTest, MiddleDragPansAndClicksFollowThePannedView) {
    ASSERT_EQ(appendVertex(0, 0, 0), 1);
    run();
    mouse(QTest::MouseMove, top, QPoint(100, 100));
    mouse(QTest::MousePress, top, QPoint(100, 100), Qt::MiddleButton);
    mouse(QTest::MouseMove, top, QPoint(130, 95));
    mouse(QTest::MouseMove, top, QPoint(150, 80));
    mouse(QTest::MouseRelease, top, QPoint(150, 80), Qt::MiddleButton);
    run();
    // The picture moved 50 pixels right and 20 up: 4 units and 1.6 units.
    EXPECT_DOUBLE_EQ(centreOf(TopView).h, -4);
    EXPECT_DOUBLE_EQ(centreOf(TopView).v, 1.6);
    EXPECT_EQ(centreOf(FrontView).h, 0);
    // The origin's marker is now at (175, 105), the rulers' axes through it.
    EXPECT_EQ(presented(top).pixel(175, 105), MarkerBlue);
    EXPECT_EQ(presented(top).pixel(175, 30), qRgb(100, 100, 100));
    EXPECT_EQ(presented(top).pixel(30, 105), qRgb(100, 100, 100));
    // A move after the release pans no more.
    mouse(QTest::MouseMove, top, QPoint(10, 10));
    run();
    EXPECT_DOUBLE_EQ(centreOf(TopView).h, -4);
    // A click creates its vertex where the panned view shows the world.
    mouse(QTest::MouseMove, top, QPoint(200, 55));
    mouse(QTest::MouseClick, top, QPoint(200, 55));
    run();
    ASSERT_EQ(VertexTable.count, 2);
    EXPECT_FLOAT_EQ(VertexTable[1].x, 2);
    EXPECT_NEAR(VertexTable[1].z, 4, 1e-6);
    EXPECT_EQ(presented(top).pixel(200, 55), MarkerBlue);
    // Picking in the panned view finds it there.
    PostMessageA(top, WM_COMMAND, SelectionCommand, 0);
    run();
    mouse(QTest::MouseMove, top, QPoint(200, 55));
    mouse(QTest::MouseClick, top, QPoint(200, 55));
    run();
    ASSERT_EQ(VertexSelection.count, 1);
    EXPECT_EQ(VertexSelection[0], 1);
    PostMessageA(top, WM_COMMAND, CreateVertexCommand, 0);
    run();
}

TEST_F(ViewZoomTest, AMoveDragMeasuresInTheZoomedView) {
    ASSERT_EQ(appendVertex(0, 0, 0), 1);
    toggleVertexSelection(0);
    // Zoomed in twice about the centre: 12.8 units across, 25 pixels are 1.28 units.
    wheel(top, QPoint(125, 125), 240);
    ASSERT_DOUBLE_EQ(extentOf(TopView), 12.8);
    PostMessageA(top, WM_COMMAND, MoveXYCommand, 0);
    run();
    mouse(QTest::MouseMove, top, QPoint(125, 125));
    mouse(QTest::MousePress, top, QPoint(125, 125));
    mouse(QTest::MouseMove, top, QPoint(150, 100));
    mouse(QTest::MouseRelease, top, QPoint(150, 100));
    run();
    EXPECT_NEAR(VertexTable[0].x, 1.28, 1e-6);
    EXPECT_NEAR(VertexTable[0].z, 1.28, 1e-6);
    // Its single-precision place truncates to the pixel beside the mouse, as at any zoom.
    const ScreenPoint drawn = worldToScreen(VertexTable[0], TopView);
    EXPECT_LE(std::abs(drawn.x - 150) + std::abs(drawn.y - 100), 2);
    EXPECT_EQ(presented(top).pixel(drawn.x, drawn.y), MarkerBlue);
    PostMessageA(top, WM_COMMAND, CreateVertexCommand, 0);
    run();
}

TEST_F(ViewZoomTest, FrameTheSceneThenTheInitialViewGivesBackThePicture) {
    ASSERT_EQ(appendVertex(40, 3, -30), 1);
    ASSERT_EQ(appendVertex(60, -3, -10), 1);
    run();
    const QImage before = presented(top);
    choose(FrameSceneCommand);
    // Both views show both vertices; each keeps its own framing.
    EXPECT_DOUBLE_EQ(extentOf(TopView), 22);
    EXPECT_DOUBLE_EQ(centreOf(TopView).h, 50);
    EXPECT_DOUBLE_EQ(centreOf(TopView).v, 20);
    EXPECT_DOUBLE_EQ(extentOf(FrontView), 22);
    EXPECT_DOUBLE_EQ(centreOf(FrontView).v, 0);
    for (int i = 0; i < 2; ++i)
        for (ViewId view : {TopView, FrontView}) {
            const ScreenPoint p = worldToScreen(VertexTable[i], view);
            const HWND window = view == TopView ? top : front;
            EXPECT_EQ(presented(window).pixel(p.x, p.y), MarkerBlue) << view << " " << i;
        }
    EXPECT_NE(presented(top), before);
    choose(InitialViewCommand);
    EXPECT_EQ(extentOf(TopView), StandardViewWorldExtent);
    EXPECT_EQ(centreOf(TopView).h, 0);
    EXPECT_EQ(presented(top), before);
    // A new scene leaves the zoom as it is.
    wheel(top, QPoint(125, 125), 120);
    rememberSceneAsSaved(); // "Nouveau" then has nothing to ask
    choose(40045);
    EXPECT_EQ(VertexTable.count, 0);
    EXPECT_DOUBLE_EQ(extentOf(TopView), 16);
}

TEST_F(ViewZoomTest, AViewOpenedAgainShowsItsZoomAndPan) {
    wheel(top, QPoint(60, 200), 240);
    const double extent = extentOf(TopView);
    const ViewCentre centre = centreOf(TopView);
    const QImage zoomed = presented(top);
    choose(TopCommand); // closes it
    ASSERT_EQ(topView.isOpen, 0);
    choose(TopCommand);
    ASSERT_EQ(topView.isOpen, 1);
    top = topAppWindow.hwnd;
    run();
    EXPECT_EQ(extentOf(TopView), extent);
    EXPECT_EQ(centreOf(TopView).h, centre.h);
    EXPECT_EQ(centreOf(TopView).v, centre.v);
    EXPECT_EQ(presented(top), zoomed);
    EXPECT_NE(presented(top), initialTop);
}

TEST_F(ViewZoomTest, ThePerspectiveViewZoomsFramesAndComesBack) {
    choose(40039); // "Mesh": the grid
    choose(PerspectiveMenuCommand);
    ASSERT_EQ(perspectiveView.isOpen, 1);
    const HWND perspective = perspectiveAppWindow.hwnd;
    MoveWindow(perspective, 0, 300, 256, 275, TRUE);
    run();
    const QImage initial = presented(perspective);
    const double focus = perspectiveCamera.focus;
    wheel(perspective, QPoint(125, 125), 240);
    EXPECT_NEAR(perspectiveCamera.focus, focus / 1.5625, 1e-9);
    EXPECT_NE(presented(perspective), initial);
    // The orthographic views are not zoomed by it.
    EXPECT_EQ(extentOf(TopView), StandardViewWorldExtent);
    choose(FrameSceneCommand);
    EXPECT_NE(perspectiveCamera.forward, 0);
    choose(InitialViewCommand);
    EXPECT_EQ(perspectiveCamera.forward, 0);
    EXPECT_EQ(presented(perspective), initial);
    choose(PerspectiveMenuCommand);
}

} // namespace
