// The timer service: WM_TIMER after every posted message and paint, one message however far
// a timer fell behind, ids, killing, timers dying with their window, and the queue's wait
// ending when a timer falls due. The clock is moved on by the test (advanceTickCount), except
// in the one test of the real wait, which waits for a period of a few milliseconds.
#include "platform/timer.h"
#include "support/window_harness.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

struct Taken {
    HWND window;
    UINT message;
    WPARAM wParam;
    bool operator==(const Taken&) const = default;
};

// Every message the queue gives without waiting, dispatched, until it stays empty.
std::vector<Taken> takeAll() {
    std::vector<Taken> taken;
    for (int quiet = 0; quiet < 3;) {
        MSG message;
        if (!takeMessage(&message, false)) {
            ++quiet;
            continue;
        }
        quiet = 0;
        taken.push_back(Taken{message.hwnd, message.message, message.wParam});
        DispatchMessageA(&message);
    }
    return taken;
}

std::vector<Taken> timersOnly(const std::vector<Taken>& taken) {
    std::vector<Taken> timers;
    for (const Taken& message : taken)
        if (message.message == WM_TIMER)
            timers.push_back(message);
    return timers;
}

TEST(PlatformTimerTest, ATimerOfNoWindowComesOutOncePerPeriodAndNeverAsABacklog) {
    takeAll();
    const UINT_PTR first = SetTimer(nullptr, 77, 1000, nullptr);
    const UINT_PTR second = SetTimer(nullptr, 77, 1000, nullptr);
    ASSERT_NE(first, 0u);
    EXPECT_NE(first, second); // the id asked for is ignored: each is a timer of its own
    ASSERT_TRUE(KillTimer(nullptr, second));

    struct Step {
        ULONGLONG advance;
        int messages;
    };
    // Before the period, at it, and far beyond it (ten periods: still one message). The real
    // clock runs on too, by far less than the margins.
    const Step steps[] = {{900, 0}, {100, 1}, {500, 0}, {10'000, 1}, {0, 0}, {1000, 1}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.advance);
        advanceTickCount(step.advance);
        const std::vector<Taken> taken = timersOnly(takeAll());
        ASSERT_EQ(taken.size(), static_cast<std::size_t>(step.messages));
        if (step.messages == 1) {
            EXPECT_EQ(taken.front(), (Taken{nullptr, WM_TIMER, first}));
        }
    }
    EXPECT_TRUE(KillTimer(nullptr, first));
    EXPECT_FALSE(KillTimer(nullptr, first));
    advanceTickCount(5000);
    EXPECT_TRUE(timersOnly(takeAll()).empty());
}

TEST(PlatformTimerTest, TimerMessagesComeOnlyWhenNothingIsPostedAndNoWindowNeedsPainting) {
    harness::Desktop desktop;
    AppWindow& view = desktop.openView(0, "Vue");
    harness::pump();
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, nullptr);
    advanceTickCount(100);
    PostMessageA(nullptr, WM_NULL, 0, 0);
    PostMessageA(nullptr, WM_USER, 0, 0);
    invalidateWindow(view.hwnd);
    std::vector<Taken> taken;
    for (int count = 0; count < 4; ++count) {
        MSG message;
        ASSERT_TRUE(takeMessage(&message, false));
        taken.push_back(Taken{message.hwnd, message.message, message.wParam});
        DispatchMessageA(&message);
    }
    const std::vector<Taken> expected = {{nullptr, WM_NULL, 0},
                                         {nullptr, WM_USER, 0},
                                         {view.hwnd, WM_PAINT, 0},
                                         {nullptr, WM_TIMER, timer}};
    EXPECT_EQ(taken, expected);
    KillTimer(nullptr, timer);
}

TEST(PlatformTimerTest, AWindowsTimerCarriesItsIdIsReplacedBySettingItAgainAndDiesWithTheWindow) {
    harness::Desktop desktop;
    AppWindow& view = desktop.openView(0, "Vue");
    harness::pump();
    EXPECT_EQ(SetTimer(view.hwnd, 5, 1000, nullptr), 5u);
    EXPECT_EQ(SetTimer(view.hwnd, 6, 300, nullptr), 6u);
    EXPECT_EQ(SetTimer(view.hwnd, 5, 200, nullptr), 5u); // replaces the first, with its period
    advanceTickCount(200);
    EXPECT_EQ(timersOnly(takeAll()), (std::vector<Taken>{{view.hwnd, WM_TIMER, 5}}));
    advanceTickCount(100);
    EXPECT_EQ(timersOnly(takeAll()), (std::vector<Taken>{{view.hwnd, WM_TIMER, 6}}));
    // Both due: the one due longest ago first.
    advanceTickCount(1000);
    EXPECT_EQ(timersOnly(takeAll()),
              (std::vector<Taken>{{view.hwnd, WM_TIMER, 5}, {view.hwnd, WM_TIMER, 6}}));
    // The recording procedure got them from DispatchMessageA.
    EXPECT_EQ(harness::received(WM_TIMER, view.hwnd).size(), 4u);

    DestroyWindow(view.hwnd);
    harness::pump();
    advanceTickCount(1000);
    EXPECT_TRUE(timersOnly(takeAll()).empty());
    EXPECT_FALSE(KillTimer(view.hwnd, 5));
    EXPECT_EQ(SetTimer(view.hwnd, 5, 100, nullptr), 0u);
}

TEST(PlatformTimerTest, GetMessageWaitsUntilTheNextTimerIsDue) {
    takeAll();
    const UINT_PTR timer = SetTimer(nullptr, 0, 30, nullptr);
    const ULONGLONG start = GetTickCount64();
    MSG message;
    ASSERT_TRUE(GetMessageA(&message, nullptr, 0, 0));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(message.wParam, timer);
    EXPECT_GE(GetTickCount64() - start, 30u);
    KillTimer(nullptr, timer);
}

TEST(PlatformTimerTest, MovingTheClockOnEndsAWaitAtOnce) {
    takeAll();
    const UINT_PTR timer = SetTimer(nullptr, 0, 60'000, nullptr);
    QTimer::singleShot(10, [] { advanceTickCount(60'000); });
    QElapsedTimer waited;
    waited.start();
    MSG message;
    ASSERT_TRUE(GetMessageA(&message, nullptr, 0, 0));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_TIMER));
    EXPECT_LT(waited.elapsed(), 30'000);
    KillTimer(nullptr, timer);
}

} // namespace
