// The timers: a table of periods on one monotonic clock, read by the queue when it has
// nothing else to give, and a Qt timer that wakes the queue's wait when the next one is due.
#include "platform/timer.h"
#include "platform/window_internal.h"

#include <QTimer>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <vector>

namespace platform {

namespace {

struct TimerRecord {
    HWND window = nullptr;
    UINT_PTR id = 0;
    ULONGLONG period = 0;
    ULONGLONG due = 0;
};

std::vector<TimerRecord>& timerTable() {
    static std::vector<TimerRecord> table;
    return table;
}

ULONGLONG& tickOffset() {
    static ULONGLONG offset = 0;
    return offset;
}

// Ids of timers of no window count up from here, as a window system hands them out.
UINT_PTR nextThreadTimerId = 1;

bool isLive(const TimerRecord& timer) {
    return timer.window == nullptr || timer.window->alive;
}

void dropDeadTimers() {
    auto& table = timerTable();
    table.erase(std::remove_if(table.begin(), table.end(),
                               [](const TimerRecord& timer) { return !isLive(timer); }),
                table.end());
}

} // namespace

ULONGLONG GetTickCount64() {
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now();
    const auto passed = duration_cast<milliseconds>(steady_clock::now() - start).count();
    return static_cast<ULONGLONG>(passed) + tickOffset();
}

void advanceTickCount(ULONGLONG milliseconds) {
    tickOffset() += milliseconds;
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, void* timerProc) {
    assert(timerProc == nullptr);
    (void)timerProc;
    if (window != nullptr && liveWindow(window) == nullptr)
        return 0;
    const ULONGLONG period = std::max<ULONGLONG>(elapse, USER_TIMER_MINIMUM);
    const ULONGLONG due = GetTickCount64() + period;
    auto& table = timerTable();
    if (window == nullptr) {
        id = nextThreadTimerId++;
    } else {
        for (TimerRecord& timer : table)
            if (timer.window == window && timer.id == id) {
                timer.period = period;
                timer.due = due;
                return id;
            }
    }
    table.push_back(TimerRecord{window, id, period, due});
    return id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
    auto& table = timerTable();
    const auto found = std::find_if(table.begin(), table.end(), [&](const TimerRecord& timer) {
        return timer.window == window && timer.id == id;
    });
    if (found == table.end())
        return FALSE;
    table.erase(found);
    return TRUE;
}

bool takeTimerMessage(MSG* message) {
    dropDeadTimers();
    const ULONGLONG now = GetTickCount64();
    auto& table = timerTable();
    // The timer due longest ago goes first, so that one short period cannot starve another.
    TimerRecord* next = nullptr;
    for (TimerRecord& timer : table)
        if (timer.due <= now && (next == nullptr || timer.due < next->due))
            next = &timer;
    if (next == nullptr)
        return false;
    next->due = now + next->period;
    *message = MSG{};
    message->hwnd = next->window;
    message->message = WM_TIMER;
    message->wParam = next->id;
    message->time = static_cast<DWORD>(now);
    return true;
}

long long millisecondsToNextTimer() {
    dropDeadTimers();
    const auto& table = timerTable();
    if (table.empty())
        return -1;
    const ULONGLONG now = GetTickCount64();
    ULONGLONG soonest = table.front().due;
    for (const TimerRecord& timer : table)
        soonest = std::min(soonest, timer.due);
    return soonest <= now ? 0 : static_cast<long long>(soonest - now);
}

void wakeForNextTimer() {
    // One Qt timer for all of them: it only has to end the queue's wait in time.
    static QTimer* waker = [] {
        auto* timer = new QTimer;
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        return timer;
    }();
    const long long wait = millisecondsToNextTimer();
    if (wait < 0) {
        waker->stop();
        return;
    }
    waker->start(static_cast<int>(std::min<long long>(wait, 1 << 30)));
}

} // namespace platform
