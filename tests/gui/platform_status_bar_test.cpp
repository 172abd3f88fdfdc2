// The status bar control: parts and their texts, the frame's client area above it, and the
// frame keeping the size it is given.
#include "platform/status_bar.h"
#include "support/window_harness.h"

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <array>
#include <string>

using namespace platform;

namespace {

// Drives the status bar through the Win32 messages a program would send and checks the outcome
// both in their return values and in the Qt widget behind the handle. Each test gets a fresh
// desktop whose frame has no bar yet, creates one on it, then looks at texts, at the client area
// or at the frame's width. Layout is compared only after harness::pump(), once pending work has
// been handled.
class StatusBarTest : public ::testing::Test {
protected:
    harness::Desktop desktop;

    static std::string text(HWND bar, int part) {
        const LRESULT length = SendMessageA(bar, SB_GETTEXTLENGTHA, part, 0);
        // One byte more than the length, filled with '#', so that the '\0' found at the end can
        // only have been written by the control.
        std::string read(static_cast<std::size_t>(length) + 1, '#');
        EXPECT_EQ(SendMessageA(bar, SB_GETTEXTA, part, reinterpret_cast<LPARAM>(read.data())),
                  length);
        EXPECT_EQ(read.back(), '\0');
        read.pop_back();
        return read;
    }
};

TEST_F(StatusBarTest, PartsKeepTheirTextsAndUnknownPartsAreRefused) {
    const HWND bar = CreateStatusWindowA(WS_CHILD | WS_VISIBLE, "prêt", desktop.frame.hwnd, 7);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(text(bar, 0), "prêt");
    // Right edges of the parts in client pixels: 0 to 100, 100 to 300, and -1 for a last part that
    // runs to the bar's end.
    const std::array<int, 3> edges{100, 300, -1};
    EXPECT_EQ(SendMessageA(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges.data())), TRUE);
    EXPECT_EQ(text(bar, 0), "prêt");
    EXPECT_EQ(text(bar, 2), "");
    EXPECT_EQ(SendMessageA(bar, SB_SETTEXTA, 2, reinterpret_cast<LPARAM>("Dessus : x 1")), TRUE);
    EXPECT_EQ(text(bar, 2), "Dessus : x 1");
    EXPECT_EQ(SendMessageA(bar, SB_SETTEXTA, 3, reinterpret_cast<LPARAM>("trop loin")), FALSE);
    EXPECT_EQ(SendMessageA(bar, SB_GETTEXTLENGTHA, 3, 0), 0);
    // Fewer parts: the first ones keep their texts.
    EXPECT_EQ(SendMessageA(bar, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(edges.data())), TRUE);
    EXPECT_EQ(text(bar, 0), "prêt");
    EXPECT_EQ(SendMessageA(bar, SB_SETTEXTA, 2, reinterpret_cast<LPARAM>("x")), FALSE);
    // The array holds three edges, so a count of 9 has to be refused before the edges are read.
    for (const WPARAM badCount : {WPARAM{0}, WPARAM{9}})
        EXPECT_EQ(SendMessageA(bar, SB_SETPARTS, badCount, reinterpret_cast<LPARAM>(edges.data())),
                  FALSE);
    // One bar per frame; none for a child.
    EXPECT_EQ(CreateStatusWindowA(WS_CHILD | WS_VISIBLE, "", desktop.frame.hwnd, 8), nullptr);
    EXPECT_EQ(CreateStatusWindowA(WS_CHILD | WS_VISIBLE, "", desktop.frame.mdiClient, 8), nullptr);
}

TEST_F(StatusBarTest, TheFramesClientAreaEndsAboveTheBar) {
    RECT before{};
    GetClientRect(desktop.frame.hwnd, &before);
    const HWND bar = CreateStatusWindowA(WS_CHILD | WS_VISIBLE, "", desktop.frame.hwnd, 7);
    harness::pump();
    auto* widget = qobject_cast<QStatusBar*>(outerWidget(bar));
    ASSERT_NE(widget, nullptr);
    RECT after{};
    GetClientRect(desktop.frame.hwnd, &after);
    EXPECT_EQ(after.right, before.right);
    EXPECT_EQ(after.bottom, before.bottom - widget->height());
    EXPECT_GT(widget->height(), 0);
    // Client rectangles exclude their bottom row, so y = after.bottom is the first row below the
    // client area, where the bar must begin.
    POINT corner{0, after.bottom};
    ClientToScreen(desktop.frame.hwnd, &corner);
    EXPECT_EQ(widget->mapToGlobal(QPoint()).y(), corner.y);
}

TEST_F(StatusBarTest, WideTextsNeverWidenTheFrame) {
    const HWND bar = CreateStatusWindowA(WS_CHILD | WS_VISIBLE, "", desktop.frame.hwnd, 7);
    const std::array<int, 3> edges{160, 560, -1};
    SendMessageA(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges.data()));
    // Three hundred letters need far more than 300 pixels; if a part's text set a minimum width,
    // the frame could not shrink to the size asked for below.
    const std::string wide(300, 'm');
    for (int part = 0; part < 3; ++part)
        SendMessageA(bar, SB_SETTEXTA, part, reinterpret_cast<LPARAM>(wide.c_str()));
    // A maximised frame has to be restored first for the move to set its visible size.
    ShowWindow(desktop.frame.hwnd, SW_RESTORE);
    MoveWindow(desktop.frame.hwnd, 10, 10, 300, 200, TRUE);
    harness::pump();
    EXPECT_EQ(outerWidget(desktop.frame.hwnd)->frameGeometry().width(), 300);
}

} // namespace
