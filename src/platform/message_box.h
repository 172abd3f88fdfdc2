// Message boxes: a modal box with a caption, a text and one OK button.
#pragma once

#include "platform/types.h"

namespace platform {

constexpr UINT MB_OK = 0x0;

// Results of dialogs and message boxes, and the ids of the usual dialog buttons.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// Shows `text` under the caption `caption` (both UTF-8) with a single OK button and waits
// until the user closes it; no other window of the program takes input meanwhile. The
// program only ever shows boxes that belong to no window, so `owner` must be none, and
// `type` must be MB_OK. Returns IDOK.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

} // namespace platform
