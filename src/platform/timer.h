// Timers, under the names the program calls them by. WM_TIMER is declared with the other
// messages (platform/window.h).
//
// A timer makes GetMessageA return WM_TIMER (wParam the timer's id, lParam 0) once `elapse`
// milliseconds of GetTickCount64 have passed since it was set or last came out. A timer
// message is the lowest of all: it comes out only when nothing is posted and no window
// needs painting, and a timer that fell behind gives one message, never a backlog. Timers
// of a window that is destroyed are killed with it. A timer of no window (window null)
// gives its message without a window: DispatchMessageA calls nothing for it, so only the
// loop that takes it acts on it. Every call runs on the thread of the windows.
#pragma once

#include "platform/types.h"

namespace platform {

// The smallest period; a shorter one is taken as this.
constexpr UINT USER_TIMER_MINIMUM = 0x0A;

// Sets a timer (no timer procedure: `timerProc` must be null). For a window, `id` names the
// timer and a timer of the same window and id is replaced; returns `id` (nonzero), or 0 for
// a destroyed window. For no window, `id` is ignored and a new nonzero id is returned.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, void* timerProc);
// Kills the timer of that window and id; a WM_TIMER of it not yet taken never comes out.
// FALSE when there was no such timer.
BOOL KillTimer(HWND window, UINT_PTR id);
// Milliseconds since the program started, on the clock the timers run on: it never goes
// back and does not follow changes of the wall clock.
ULONGLONG GetTickCount64();

} // namespace platform
