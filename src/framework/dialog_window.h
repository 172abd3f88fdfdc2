// DialogWindow: one long-lived dialog box of the program, shown from its template
// modally or modelessly, with the helpers its procedure uses to drive scroll bars.
#pragma once

#include "platform/dialog.h"

class AppWindow;

class DialogWindow {
public:
    // Show modes.
    static constexpr int Modal = 1;
    static constexpr int Modeless = 2;
    // What show(Modeless) returns.
    static constexpr int ModelessResult = -2;

    // 1 from show() until end(); 0 at start. A modal dialog that ends another way leaves
    // it at 1. Nothing reads it.
    int shown = 0;
    // The dialog's window while a modeless dialog exists; none otherwise. The procedures
    // also keep it themselves.
    platform::HWND window = nullptr;
    // Holds the templates (its instance) and owns the dialog (its window).
    AppWindow* owner = nullptr;
    // Name of the template among the resources.
    const char* resourceName = nullptr;
    platform::DLGPROC procedure = nullptr;

    // Stores the three values; called once per dialog at start-up. `resourceName` must
    // outlive the object (the program passes literals).
    void init(const char* resourceName, AppWindow* owner, platform::DLGPROC procedure);

    // Sets `shown`, then shows the dialog with the owner's window as its parent.
    // Modal: returns when the dialog has ended, with its result (-1 when the template is
    // missing), and `window` is none. Modeless: stores the new dialog in `window`, shows
    // it and returns ModelessResult at once. Assumes init() was called and, for a
    // modeless show, that the dialog is not already open.
    int show(int mode);

    // Ends the dialog with the result 0 (a modeless one is destroyed), then `window`
    // becomes none and `shown` 0. Does nothing to a window when `window` is none.
    void end();

    // On the scroll bar with control id `id` in `window`: the range minPos..maxPos +
    // page - 1, the page `page` and the position `pos` in one call, so the thumb reaches
    // every position from minPos to maxPos. Redraws the bar. Nothing when no such bar.
    void setScrollBar(int id, int minPos, int maxPos, int page, int pos);
    // The position of that bar (0 when there is none).
    int scrollBarPosition(int id);
    // Applies a scroll request to that bar: `code` holds the request in its low 16 bits
    // and, for a thumb request, the thumb position in its high 16 bits (signed). A line
    // moves by 1, a page by the page size, thumb requests go to the thumb position; the
    // bar keeps the position within what its range and page allow. Other requests, or a
    // dialog without `window`, leave the bar as it is.
    void handleScroll(int id, platform::WPARAM code);
    // The control id of a child window of the dialog (0 for a window that is none).
    int controlId(platform::HWND handle);
};
