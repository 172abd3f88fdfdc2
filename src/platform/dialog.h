// Dialog boxes built from templates among the resources, their controls, and the
// scroll-bar, text and number services the dialog procedures call.
//
// A dialog and each of its controls are windows: they have window handles, receive
// messages through the one queue, and are destroyed with DestroyWindow. A dialog
// procedure receives the dialog's messages; it returns nonzero for a message it handled.
#pragma once

#include "platform/message_box.h"
#include "platform/types.h"
#include "platform/window.h"

#include <cstdint>

namespace platform {

using INT_PTR = std::intptr_t;
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

// The messages a dialog procedure receives (platform/window.h):
//   WM_INITDIALOG  sent once the dialog and its controls exist, before it is shown; wParam
//                  is the control that will get the focus, lParam the initialisation
//                  value. Returning nonzero gives that control the focus.
//   WM_COMMAND     a push button was pressed (posted), or Enter or Escape was taken by
//                  IsDialogMessageA (sent): the id in the low word of wParam, BN_CLICKED in
//                  its high word, the button's handle (or none) in lParam.
//   WM_HSCROLL     sent by a horizontal scroll bar: the request (SB_*) in the low word of
//                  wParam, the thumb position in its high word, the bar in lParam. The bar
//                  does not move by itself: the procedure sets its position.
//   WM_CLOSE       sent by the close box, or posted for a modal dialog, whose loop then
//                  takes it at once. Left unhandled (0), it posts WM_COMMAND IDCANCEL.
//   WM_DESTROY     sent when the dialog is destroyed.

constexpr WPARAM MAKEWPARAM(WORD low, WORD high) {
    return static_cast<WPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}

// Notification code of a push button, in the high word of WM_COMMAND's wParam.
constexpr WORD BN_CLICKED = 0;

// Scroll requests.
constexpr int SB_LINELEFT = 0;
constexpr int SB_LINERIGHT = 1;
constexpr int SB_PAGELEFT = 2;
constexpr int SB_PAGERIGHT = 3;
constexpr int SB_THUMBPOSITION = 4;
constexpr int SB_THUMBTRACK = 5;
constexpr int SB_LEFT = 6;
constexpr int SB_RIGHT = 7;
constexpr int SB_ENDSCROLL = 8;

// The scroll bar is the control itself (the only kind the dialogs have).
constexpr int SB_CTL = 2;

constexpr UINT SIF_RANGE = 0x1;
constexpr UINT SIF_PAGE = 0x2;
constexpr UINT SIF_POS = 0x4;
constexpr UINT SIF_TRACKPOS = 0x10;
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

// Range nMin..nMax, page nPage, position nPos. The position is always kept between nMin
// and nMax - nPage + 1 (nMax when the page is 0), so with a page the thumb covers the
// last page of the range.
struct SCROLLINFO {
    UINT cbSize = sizeof(SCROLLINFO);
    UINT fMask = 0;
    int nMin = 0;
    int nMax = 0;
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
};

// Runs the dialog of template `templateName` registered for `instance` modally: creates
// it with `owner` as its owner window, sends WM_INITDIALOG with `initValue`, shows it and
// takes the queue's messages in a loop of its own until EndDialog is called or the dialog
// is destroyed. Meanwhile the dialog gets the keyboard handling of IsDialogMessageA, the
// other windows keep receiving their messages but take no user input, and the caller
// (the program's own loop) waits. Destroys the dialog, then returns the value given to
// EndDialog (0 when it was destroyed another way), or -1 when there is no such template.
INT_PTR DialogBoxParamA(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC procedure,
                        LPARAM initValue);

// Creates the same dialog modelessly: sends WM_INITDIALOG and returns its handle at once,
// hidden unless the template has WS_VISIBLE (show it with ShowWindow). The dialog lives
// until destroyed or ended. Returns none when there is no such template.
HWND CreateDialogParamA(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC procedure,
                        LPARAM initValue);

// Ends a dialog with `result`. A modal dialog's loop stops after the current message and
// DialogBoxParamA returns `result`. A modeless dialog is hidden and destroyed (its
// procedure gets WM_DESTROY before this returns). Returns FALSE, doing nothing, when
// `dialog` is none or not a live dialog.
BOOL EndDialog(HWND dialog, INT_PTR result);

// The control with id `id` of `dialog`, or none.
HWND GetDlgItem(HWND dialog, int id);
// The id of a control (its template's id), or 0 when `control` is not a live control.
int GetDlgCtrlID(HWND control);

// Sets the text of a control (UTF-8). FALSE when there is no such control.
BOOL SetDlgItemTextA(HWND dialog, int id, const char* text);
// Copies at most `maxCount` - 1 bytes of the control's text and a terminator into
// `buffer`, never cutting a character in two; returns the bytes copied without the
// terminator (0, with an empty buffer, when there is no such control).
UINT GetDlgItemTextA(HWND dialog, int id, char* buffer, int maxCount);
// Sets the text of a control to `value` as decimal digits (signed when `isSigned`).
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// Reads the control's text as a decimal number: blanks around it are skipped, and with
// `isSigned` a leading minus is allowed. Text that is not such a number, or one that does
// not fit in 32 bits, gives 0 and sets *translated (when given) to FALSE.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);

// Sets the parts of a scroll bar that fMask names (SB_CTL: `bar` is the control), keeps
// the position inside the range and redraws the bar when `redraw`. Returns the position.
int SetScrollInfo(HWND bar, int kind, const SCROLLINFO* info, BOOL redraw);
// Reads the parts of a scroll bar that fMask names. FALSE when `bar` is not a scroll bar.
BOOL GetScrollInfo(HWND bar, int kind, SCROLLINFO* info);

// Gives `dialog` the keyboard message `message` if it is meant for the dialog or one of
// its controls: Tab and Shift+Tab move the focus between the controls that are tab
// stops, Enter sends WM_COMMAND with the id of the default push button (the focused push
// button if one has the focus, else the template's default button, else IDOK), Escape
// sends WM_COMMAND with IDCANCEL whether or not a control has that id. Returns TRUE when
// the message was the dialog's (it has then been handled and must not be dispatched),
// FALSE otherwise, and always FALSE when `dialog` is none or not a live dialog.
BOOL IsDialogMessageA(HWND dialog, MSG* message);

} // namespace platform
