// Message boxes: a modal box with a caption, a text and one OK button.
#pragma once

#include "platform/types.h"

namespace platform {

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_ICONWARNING = 0x30;

// Results of dialogs and message boxes, and the ids of the usual dialog buttons.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Shows `text` under the caption `caption` (both UTF-8) with one OK button (MB_OK) or the
// buttons Yes and No (MB_YESNO), with a warning sign for MB_ICONWARNING, and waits until
// the user closes it; no other window of the program takes input meanwhile. The program
// only shows boxes that belong to no window, so `owner` must be none. Returns IDOK, or
// IDYES or IDNO (closing a Yes/No box otherwise counts as No).
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

} // namespace platform
