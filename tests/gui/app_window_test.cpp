// The window framework over the real windows: a view's sizes, its client rectangle in
// screen coordinates after the user drags it, and re-opening a view. The frame's own
// rectangles and its MDI client are the frame procedure's work (editor_shell_test).
#include "support/window_harness.h"

#include <QMdiSubWindow>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

using namespace platform;

namespace {

QRect asRect(const RECT& r) {
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

// The client area where Qt has it on the screen.
QRect clientOnScreen(HWND window) {
    QWidget* client = harness::client(window);
    return QRect(client->mapToGlobal(QPoint(0, 0)), client->size());
}

// Drags with the left button from one screen point to another through the frame's window.
void drag(HWND frame, QPoint from, QPoint to) {
    QWindow* window = outerWidget(frame)->windowHandle();
    QTest::mouseMove(window, window->mapFromGlobal(from));
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, window->mapFromGlobal(from));
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(window, window->mapFromGlobal(from + (to - from) * step / 4));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, window->mapFromGlobal(to));
    harness::pump();
}

class AppWindowTest : public ::testing::Test {
protected:
    harness::Desktop desktop;
};

TEST_F(AppWindowTest, ViewOf256By275HasAClientOf250By250) {
    const AppWindow& view = desktop.openView(0, "Dessus");
    EXPECT_EQ(view.isMdiChild, 1);
    EXPECT_EQ(view.width, 250);
    EXPECT_EQ(view.height, 250);
    EXPECT_EQ(asRect(view.windowRect).size(), QSize(256, 275));
    EXPECT_EQ(asRect(view.screenClientRect), clientOnScreen(view.hwnd));
    EXPECT_EQ(outerWidget(view.hwnd)->windowTitle(), "Dessus");
}

TEST_F(AppWindowTest, RectanglesFollowAViewDraggedByItsCaption) {
    AppWindow& view = desktop.openView(0, "Dessus");
    harness::pump();
    const QRect before = asRect(view.screenClientRect);
    const QPoint caption = asRect(view.windowRect).topLeft() + QPoint(100, 10);
    drag(desktop.frame.hwnd, caption, caption + QPoint(60, 45));
    EXPECT_EQ(asRect(view.screenClientRect), before.translated(60, 45));
    EXPECT_EQ(asRect(view.screenClientRect), clientOnScreen(view.hwnd));
}

TEST_F(AppWindowTest, UserCannotResizeAView) {
    AppWindow& view = desktop.openView(0, "Dessus");
    MoveWindow(view.hwnd, 30, 30, 256, 275, TRUE);
    harness::pump();
    const QRect outer = asRect(view.windowRect);
    drag(desktop.frame.hwnd, outer.bottomRight() - QPoint(1, 1),
         outer.bottomRight() + QPoint(40, 40));
    EXPECT_EQ(view.width, 250);
    EXPECT_EQ(view.height, 250);
    EXPECT_EQ(harness::client(view.hwnd)->size(), QSize(250, 250));
}

TEST_F(AppWindowTest, ReopeningAViewMakesANewWindowThroughTheSameAppWindow) {
    AppWindow& view = desktop.openView(0, "Dessus");
    const HWND first = view.hwnd;
    view.postClose();
    harness::pump();
    EXPECT_FALSE(IsWindow(first));
    desktop.openView(0, "Dessus");
    EXPECT_NE(view.hwnd, first);
    EXPECT_TRUE(IsWindow(view.hwnd));
    EXPECT_EQ(view.width, 250);
}

} // namespace
