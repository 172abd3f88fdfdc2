// The status bar of a frame window, as the common controls offer it: a strip along the
// bottom of the frame, below its client area, split into parts that each show one text.
#pragma once

#include "platform/window.h"

namespace platform {

inline constexpr const char* STATUSCLASSNAMEA = "msctls_statusbar32";

// Messages of a status bar window.
//   SB_SETPARTS  wParam: the number of parts (1 to 8); lParam: a const int* to that many
//                right edges in pixels, the last one -1 for "to the right end". Texts of
//                parts that remain are kept. FALSE for a bad count.
//   SB_SETTEXTA  wParam: the part (0-based); lParam: a const char* UTF-8 text, copied.
//                Setting the text the part already shows changes nothing on the screen.
//                FALSE for a part that does not exist.
//   SB_GETTEXTA  wParam: the part; lParam: a char* of at least SB_GETTEXTLENGTHA + 1
//                bytes, or null. Returns the length of the text in bytes (0 for a part
//                that does not exist).
//   SB_GETTEXTLENGTHA  wParam: the part: the length of its text in bytes.
constexpr UINT SB_SETTEXTA = WM_USER + 1;
constexpr UINT SB_GETTEXTA = WM_USER + 2;
constexpr UINT SB_GETTEXTLENGTHA = WM_USER + 3;
constexpr UINT SB_SETPARTS = WM_USER + 4;

// Creates the status bar of the top-level window `parent` (a frame: its client area,
// and so what GetClientRect gives and what its MDI client covers, ends above the bar),
// with one part showing `text`. The frame gets WM_SIZE with its smaller client area.
// `style` is WS_CHILD | WS_VISIBLE (other bits are ignored); `id` is the child number.
// Returns null when `parent` is not a live top-level window or already has one.
HWND CreateStatusWindowA(DWORD style, const char* text, HWND parent, UINT id);

} // namespace platform
