// Mouse and keyboard input as the views and the frame receive it.
#include "platform/startup.h"
#include "support/window_harness.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

using namespace platform;
using harness::received;

namespace {

// Feeds simulated mouse, wheel and key events into two open views and the frame, and checks the
// window messages and cursors that result. Events enter through the harness or QTest,
// harness::pump() lets the posted messages arrive, and the tests then read the shared log through
// mouse() or received(). Entries pile up in that log, so a test empties it, often through
// pointAt(), before the event it is about; otherwise the exact counts would include earlier
// messages. packed() builds the position that a message is expected to carry.
LPARAM packed(int x, int y) {
    // The casts keep the low 16 bits of each coordinate, x in the low word and y in the high one:
    // 37 and 201 give 0x00C90025.
    return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

class InputTest : public ::testing::Test {
protected:
    // The log is emptied last, after the pump, so that the messages from opening and moving the
    // views are not counted as results of a test's own events.
    void SetUp() override {
        top = desktop.openView(0, "Dessus").hwnd;
        // The second view sits to the right of the first.
        right = desktop.openView(1, "Droite").hwnd;
        MoveWindow(right, 300, 0, 256, 275, TRUE);
        harness::pump();
        harness::log().clear();
    }
    // A button left down would appear in the button state of later events, so a test that presses
    // one must also release it.
    void TearDown() override { EXPECT_TRUE(QApplication::mouseButtons() == Qt::NoButton); }

    // Puts the pointer at a point of a window and forgets what that caused.
    void pointAt(HWND window, QPoint point) {
        // With the pointer already in place, a click at the same point brings no extra move, which
        // lets the tests demand exact message counts.
        harness::mouse(QTest::MouseMove, window, point);
        harness::pump();
        harness::log().clear();
    }

    // The posted mouse messages of one window, in order.
    std::vector<harness::Recorded> mouse(HWND window) {
        // Selects by message number alone, from WM_MOUSEMOVE to WM_MOUSEWHEEL. That range holds
        // presses, releases and double clicks but neither WM_SETCURSOR nor WM_NCMOUSEMOVE. The
        // posted flag is not looked at, so tests that care about it check it themselves. The
        // entries are copied, so the result outlives a later clearing of the log.
        std::vector<harness::Recorded> found;
        for (const auto& entry : harness::log())
            if (entry.window == window && entry.message >= WM_MOUSEMOVE &&
                entry.message <= WM_MOUSEWHEEL)
                found.push_back(entry);
        return found;
    }

    harness::Desktop desktop;
    HWND top = nullptr;
    HWND right = nullptr;
};

TEST_F(InputTest, ClicksCarryPositionButtonsAndModifiers) {
    struct Case {
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        UINT down, up;
        // The state is the one after the event: a press includes its own button, a release does
        // not. A left click with Ctrl gives MK_LBUTTON | MK_CONTROL on the way down and MK_CONTROL
        // alone on the way up.
        WPARAM downState, upState;
    };
    const Case cases[] = {
        {Qt::LeftButton, Qt::NoModifier, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, 0},
        {Qt::LeftButton, Qt::ControlModifier, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON | MK_CONTROL,
         MK_CONTROL},
        {Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, WM_LBUTTONDOWN, WM_LBUTTONUP,
         MK_LBUTTON | MK_SHIFT | MK_CONTROL, MK_SHIFT | MK_CONTROL},
        {Qt::RightButton, Qt::NoModifier, WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, 0},
        {Qt::MiddleButton, Qt::NoModifier, WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON, 0},
        {Qt::MiddleButton, Qt::ShiftModifier, WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON | MK_SHIFT,
         MK_SHIFT},
    };
    for (const Case& c : cases) {
        pointAt(top, QPoint(37, 201));
        harness::mouse(QTest::MouseClick, top, QPoint(37, 201), c.button, c.modifiers);
        harness::pump();
        const auto got = mouse(top);
        // An assertion rather than an expectation, because the lines below index both entries.
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[0].message, c.down);
        EXPECT_EQ(got[0].wParam, c.downState);
        EXPECT_EQ(got[1].message, c.up);
        EXPECT_EQ(got[1].wParam, c.upState);
        for (const auto& entry : got) {
            EXPECT_EQ(entry.lParam, packed(37, 201));
            EXPECT_TRUE(entry.posted);
        }
    }
}

TEST_F(InputTest, WheelTurnsReachTheViewUnderThePointer) {
    struct Case {
        HWND window;
        QPoint point;
        // 120 is one full notch. The case with 15 shows that a smaller turn is passed on as it is,
        // neither rounded to a notch nor held back until one is complete.
        int angle;
        Qt::KeyboardModifiers modifiers;
        // Signed, because the delta travels in the high word of wParam and is read back as a
        // short: -240 is stored there as 0xFF10.
        short delta;
        WPARAM state;
    };
    const Case cases[] = {
        {top, QPoint(37, 201), 120, Qt::NoModifier, 120, 0},
        {top, QPoint(37, 201), -240, Qt::NoModifier, -240, 0},
        {top, QPoint(5, 9), 15, Qt::ControlModifier, 15, MK_CONTROL},
        {right, QPoint(200, 3), -120, Qt::ShiftModifier, -120, MK_SHIFT},
    };
    for (const Case& c : cases) {
        pointAt(c.window, c.point);
        harness::wheel(c.window, c.point, c.angle, c.modifiers);
        harness::pump();
        const auto got = mouse(c.window);
        ASSERT_EQ(got.size(), 1u) << c.angle;
        EXPECT_EQ(got[0].message, WM_MOUSEWHEEL);
        EXPECT_TRUE(got[0].posted);
        EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(got[0].wParam), c.delta);
        EXPECT_EQ(GET_KEYSTATE_WPARAM(got[0].wParam), c.state);
        // The position is the screen's; ScreenToClient gives back the client point.
        const QPoint screen = harness::onScreen(c.window, c.point);
        EXPECT_EQ(got[0].lParam, packed(screen.x(), screen.y()));
        // ScreenToClient overwrites the point it is given, so the screen position goes into a copy
        // of its own.
        POINT point{screen.x(), screen.y()};
        EXPECT_EQ(ScreenToClient(c.window, &point), TRUE);
        EXPECT_EQ(point.x, c.point.x());
        EXPECT_EQ(point.y, c.point.y());
        // The other view hears nothing.
        EXPECT_TRUE(mouse(c.window == top ? right : top).empty());
    }
    // A sideways turn posts nothing.
    pointAt(top, QPoint(37, 201));
    harness::wheel(top, QPoint(37, 201), 120, Qt::NoModifier, true);
    harness::pump();
    EXPECT_TRUE(mouse(top).empty());
}

TEST_F(InputTest, MiddleDragMovesCarryTheMiddleButton) {
    pointAt(top, QPoint(50, 60));
    harness::mouse(QTest::MousePress, top, QPoint(50, 60), Qt::MiddleButton);
    // The move names no button, yet its message must carry MK_MBUTTON: the state has to come from
    // the press before it.
    harness::mouse(QTest::MouseMove, top, QPoint(80, 70));
    harness::mouse(QTest::MouseRelease, top, QPoint(80, 70), Qt::MiddleButton);
    harness::pump();
    const auto got = mouse(top);
    // Exactly three, since the release happens where the move ended and so must not add a second
    // move.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].message, WM_MBUTTONDOWN);
    EXPECT_EQ(got[0].wParam, MK_MBUTTON);
    EXPECT_EQ(got[1].message, WM_MOUSEMOVE);
    EXPECT_EQ(got[1].wParam, MK_MBUTTON);
    EXPECT_EQ(got[1].lParam, packed(80, 70));
    EXPECT_EQ(got[2].message, WM_MBUTTONUP);
    EXPECT_EQ(got[2].wParam, 0u);
}

TEST_F(InputTest, SecondClickOfDoubleClickIsAPlainPress) {
    pointAt(top, QPoint(5, 6));
    harness::mouse(QTest::MouseDClick, top, QPoint(5, 6));
    harness::pump();
    // Qt reports the second press as a double-click event. WM_LBUTTONDBLCLK lies inside the range
    // mouse() collects, so it would show in this list if it were posted in place of
    // WM_LBUTTONDOWN.
    std::vector<UINT> kinds;
    for (const auto& entry : mouse(top))
        kinds.push_back(entry.message);
    EXPECT_EQ(kinds,
              (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

TEST_F(InputTest, MoveIsPrecededBySentSetCursor) {
    // Not done through pointAt(), which would empty the log of the very messages looked for here.
    harness::mouse(QTest::MouseMove, top, QPoint(120, 80));
    harness::pump();
    const auto& all = harness::log();
    const auto move = std::find_if(all.begin(), all.end(), [&](const auto& entry) {
        return entry.window == top && entry.message == WM_MOUSEMOVE;
    });
    ASSERT_NE(move, all.end());
    EXPECT_TRUE(move->posted);
    EXPECT_EQ(move->wParam, 0u);
    EXPECT_EQ(move->lParam, packed(120, 80));
    // Searches only the entries before the move, so a WM_SETCURSOR that came later does not count.
    // If there is none, the result is the end of that range, which is move itself.
    const auto cursor = std::find_if(all.begin(), move, [&](const auto& entry) {
        return entry.window == top && entry.message == WM_SETCURSOR;
    });
    ASSERT_NE(cursor, move);
    EXPECT_FALSE(cursor->posted);
    // The low word of lParam is the hit-test code, here the client area.
    EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(cursor->lParam)), HTCLIENT);
}

// No capture: once the pointer is over the other view, that view gets the messages.
TEST_F(InputTest, DragGoesOnInTheViewUnderThePointer) {
    pointAt(top, QPoint(200, 100));
    harness::mouse(QTest::MousePress, top, QPoint(200, 100));
    const QPoint inRight(150, 120);
    harness::mouse(QTest::MouseMove, right, inRight);
    harness::mouse(QTest::MouseRelease, right, inRight);
    harness::pump();

    const auto fromTop = mouse(top);
    // Only the press: neither the move nor the release may come back to the view where the drag
    // began.
    ASSERT_EQ(fromTop.size(), 1u);
    EXPECT_EQ(fromTop[0].message, WM_LBUTTONDOWN);
    const auto fromRight = mouse(right);
    // Further moves between the first and the last message are allowed, so only the two ends are
    // checked.
    ASSERT_GE(fromRight.size(), 2u);
    EXPECT_EQ(fromRight.front().message, WM_MOUSEMOVE);
    EXPECT_EQ(fromRight.front().wParam, MK_LBUTTON);
    EXPECT_EQ(fromRight.front().lParam, packed(inRight.x(), inRight.y()));
    EXPECT_EQ(fromRight.back().message, WM_LBUTTONUP);
    EXPECT_EQ(fromRight.back().wParam, 0u);
    EXPECT_EQ(fromRight.back().lParam, packed(inRight.x(), inRight.y()));
}

TEST_F(InputTest, ReleaseOutsideTheViewsReachesNone) {
    pointAt(top, QPoint(100, 100));
    harness::mouse(QTest::MousePress, top, QPoint(100, 100));
    // The right view was placed at x 300 to 555 and y 0 to 274, so x 450 is within its columns but
    // y 400 is well below it.
    const QPoint outside(450, 400); // of the MDI client, below the views
    harness::mouse(QTest::MouseMove, desktop.frame.mdiClient, outside);
    harness::mouse(QTest::MouseRelease, desktop.frame.mdiClient, outside);
    harness::pump();
    EXPECT_TRUE(received(WM_LBUTTONUP, top).empty());
    EXPECT_TRUE(received(WM_LBUTTONUP, right).empty());
    EXPECT_TRUE(received(WM_MOUSEMOVE, top).empty());
}

// Every move over a window is a message: over a caption or the menu bar a non-client one,
// to the window whose caption or menu bar it is, with the screen position.
TEST_F(InputTest, MovesOverCaptionsAndTheMenuBarPostNonClientMoves) {
    struct Case {
        const char* name;
        HWND window;
        QPoint global;
        WPARAM area;
    };
    auto* frame = static_cast<QMainWindow*>(outerWidget(desktop.frame.hwnd));
    const QMenuBar* bar = frame->menuBar();
    const Case cases[] = {
        {"caption", right, outerWidget(right)->mapToGlobal(QPoint(120, 8)), HTCAPTION},
        {"frame", right, outerWidget(right)->mapToGlobal(QPoint(1, 150)), HTBORDER},
        {"menu bar", desktop.frame.hwnd,
         bar->mapToGlobal(QPoint(bar->width() - 8, bar->height() / 2)), HTMENU},
    };
    // The events enter at the frame's own native window, so each screen position is mapped into
    // that window's coordinates first.
    QWindow* window = frame->windowHandle();
    // Each area is tried with no button down and again with the left button held from a view,
    // because a drag must not turn the move into a client one.
    for (const bool dragged : {false, true}) {
        for (const Case& entry : cases) {
            SCOPED_TRACE(std::string(entry.name) + (dragged ? ", dragged from a view" : ""));
            pointAt(top, QPoint(100, 100));
            if (dragged)
                harness::mouse(QTest::MousePress, top, QPoint(100, 100));
            QTest::mouseMove(window, window->mapFromGlobal(entry.global));
            harness::pump();
            // Asks for the message from every window, so a count of one also shows that no second
            // window was told of the move.
            const auto moves = received(WM_NCMOUSEMOVE);
            ASSERT_EQ(moves.size(), 1u);
            EXPECT_EQ(moves[0].window, entry.window);
            EXPECT_TRUE(moves[0].posted);
            EXPECT_EQ(moves[0].wParam, entry.area);
            EXPECT_EQ(moves[0].lParam, packed(entry.global.x(), entry.global.y()));
            EXPECT_TRUE(received(WM_MOUSEMOVE).empty());
            if (dragged) {
                // Without this release the next round would start with the button held, and
                // TearDown would find it still down.
                harness::mouse(QTest::MouseRelease, top, QPoint(100, 100));
                harness::pump();
            }
        }
    }
}

TEST_F(InputTest, KeysReachTheActiveViewTabIncluded) {
    ShowWindow(top, SW_SHOW); // makes it the active child, with the keyboard
    harness::pump();
    QWidget* focused = QApplication::focusWidget();
    ASSERT_EQ(focused, harness::client(top));
    harness::log().clear();
    for (auto [key, virtualKey] : {std::pair{Qt::Key_Tab, VK_TAB},
                                   {Qt::Key_Escape, VK_ESCAPE},
                                   {Qt::Key_Left, VK_LEFT},
                                   {Qt::Key_A, WPARAM{'A'}}}) {
        // The key goes in at the frame's native window and not at the focused widget, so Qt picks
        // the receiver itself. A Tab taken as a focus change would therefore be noticed.
        QTest::keyClick(outerWidget(desktop.frame.hwnd)->windowHandle(), key);
        harness::pump();
        // The log is not emptied between keys, so the newest entry is the one that belongs to this
        // round.
        const auto downs = received(WM_KEYDOWN);
        ASSERT_FALSE(downs.empty());
        EXPECT_EQ(downs.back().window, top);
        EXPECT_EQ(downs.back().wParam, virtualKey);
        EXPECT_TRUE(downs.back().posted);
    }
    EXPECT_EQ(QApplication::focusWidget(), harness::client(top)); // Tab moved no focus
}

TEST_F(InputTest, KeysGoToTheFrameWhenNoViewIsOpen) {
    DestroyWindow(top);
    DestroyWindow(right);
    harness::pump();
    harness::log().clear();
    // With both views gone the keyboard has to fall back to the frame's client widget; the key is
    // sent there only after that is confirmed.
    QWidget* focused = QApplication::focusWidget();
    ASSERT_EQ(focused, harness::client(desktop.frame.hwnd));
    QTest::keyClick(focused, Qt::Key_Escape);
    harness::pump();
    const auto downs = received(WM_KEYDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].window, desktop.frame.hwnd);
    EXPECT_EQ(downs[0].wParam, VK_ESCAPE);
}

TEST_F(InputTest, CursorShowsAtOnceOverTheWindowUnderThePointer) {
    const char* names[] = {"NORMAL",       "MIRE",   "SELECTFACE", "CREATEVERTEX", "SHARE", "CROSS",
                           "ALLDIRECTION", "UPDOWN", "RIGHTLEFT",  "PROFONDEUR",   "FENCE"};
    std::vector<HCURSOR> cursors;
    for (const char* name : names) {
        const HCURSOR cursor = LoadCursorA(processInstance(), name);
        ASSERT_NE(cursor, nullptr) << name;
        EXPECT_EQ(LoadCursorA(processInstance(), name), cursor); // the same handle again
        // Each name must give a handle of its own; a shared fallback cursor would be counted as a
        // duplicate here.
        EXPECT_EQ(std::count(cursors.begin(), cursors.end(), cursor), 0) << name;
        cursors.push_back(cursor);
    }
    EXPECT_EQ(LoadCursorA(processInstance(), "NOSUCHCURSOR"), nullptr);

    // SetCursor acts on the window under the pointer, so the pointer has to be over the view
    // before the calls below. No pump follows them: the new shape must be there when the call
    // returns.
    pointAt(top, QPoint(50, 50));
    SetCursor(LoadCursorA(processInstance(), "MIRE"));
    EXPECT_EQ(harness::client(top)->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(harness::client(top)->cursor().hotSpot(), QPoint(15, 15));
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(harness::client(top)->cursor().shape(), Qt::ArrowCursor);
    SetCursor(LoadCursorA(processInstance(), "FENCE"));
    EXPECT_EQ(harness::client(top)->cursor().hotSpot(), QPoint(4, 4));
    // Over the MDI client, whose class has the arrow, the default handling shows it.
    pointAt(desktop.frame.mdiClient, QPoint(500, 420));
    // The last cursor set by hand was FENCE, so an arrow here does not come from a SetCursor call
    // in this test.
    EXPECT_EQ(harness::client(desktop.frame.mdiClient)->cursor().shape(), Qt::ArrowCursor);
}

} // namespace
