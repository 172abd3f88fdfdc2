// Message boxes: a modal box with a caption, a text and its buttons.
#pragma once

#include "platform/types.h"

namespace platform {

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;

// Results of dialogs and message boxes, and the ids of the usual dialog buttons.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Shows `text` under the caption `caption` (both UTF-8) with one OK button (MB_OK), the
// buttons Yes and No (MB_YESNO, labelled "Oui" and "Non") or Yes, No and Cancel
// (MB_YESNOCANCEL, labelled "Oui", "Non" and "Annuler"; Escape or the close box count as
// Cancel), with a warning sign for MB_ICONWARNING, and waits until the user closes it; no
// other window of the program takes input meanwhile. Enter presses the default button: Yes,
// or for a Yes/No box No with MB_DEFBUTTON2. The program only shows boxes that belong to
// no window, so `owner` must be none.
// Returns IDOK, or IDYES, IDNO or IDCANCEL (closing a Yes/No box otherwise counts as No).
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

} // namespace platform
