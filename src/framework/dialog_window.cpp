/*
 * Runs a dialog from its template and drives its scroll bars. Once init has stored the owner, show
 * reads the owner's instance and window at each call, so the owner must have been created by then.
 * The scroll methods find their bar through the dialog's window and do nothing, or return 0, when
 * it is not there.
 */
#include "framework/dialog_window.h"

#include "framework/app_window.h"
#include "platform/window.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

using namespace platform;

void DialogWindow::init(const char* resourceName_, AppWindow* owner_, DLGPROC procedure_) {
    resourceName = resourceName_;
    owner = owner_;
    procedure = procedure_;
}

int DialogWindow::show(int mode) {
    assert(owner != nullptr && resourceName != nullptr && procedure != nullptr);
    assert(mode == Modal || mode == Modeless);
    shown = 1;
    if (mode == Modal) {
        const INT_PTR result =
            DialogBoxParamA(owner->instance, resourceName, owner->hwnd, procedure, 0);
        // DialogBoxParamA returns only after the dialog is gone, so a handle the procedure stored
        // here meanwhile would be stale.
        window = nullptr;
        return static_cast<int>(result);
    }
    window = CreateDialogParamA(owner->instance, resourceName, owner->hwnd, procedure, 0);
    if (window != nullptr)
        ShowWindow(window, SW_SHOWNORMAL);
    return ModelessResult;
}

void DialogWindow::end() {
    if (window != nullptr)
        EndDialog(window, 0);
    window = nullptr;
    shown = 0;
}

void DialogWindow::setScrollBar(int id, int minPos, int maxPos, int page, int pos) {
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = minPos;
    // A bar stops at nMax - page + 1, so the range is widened by page - 1: positions 0 to 100 with
    // page 10 need nMax 109, and 109 - 10 + 1 = 100.
    info.nMax = maxPos + page - 1;
    info.nPage = static_cast<UINT>(page);
    info.nPos = pos;
    if (HWND bar = GetDlgItem(window, id))
        SetScrollInfo(bar, SB_CTL, &info, TRUE);
}

int DialogWindow::scrollBarPosition(int id) {
    SCROLLINFO info;
    info.fMask = SIF_POS;
    HWND bar = GetDlgItem(window, id);
    if (bar == nullptr || !GetScrollInfo(bar, SB_CTL, &info))
        return 0;
    return info.nPos;
}

void DialogWindow::handleScroll(int id, WPARAM code) {
    if (window == nullptr)
        return;
    HWND bar = GetDlgItem(window, id);
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    if (bar == nullptr || !GetScrollInfo(bar, SB_CTL, &info))
        return;
    const int page = static_cast<int>(info.nPage);
    switch (LOWORD(code)) {
    case SB_LINELEFT:
        info.nPos = std::max(info.nPos - 1, info.nMin);
        break;
    case SB_LINERIGHT:
        info.nPos = std::min(info.nPos + 1, info.nMax);
        break;
    case SB_PAGELEFT:
        info.nPos = std::max(info.nPos - page, info.nMin);
        break;
    case SB_PAGERIGHT:
        info.nPos = std::min(info.nPos + page, info.nMax);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // HIWORD is unsigned; the cast restores negative positions, so 0xFFFF becomes -1 and not
        // 65535.
        info.nPos = static_cast<std::int16_t>(HIWORD(code));
        break;
    default:
        break;
    }
    // The bar itself keeps the position at most nMax - page + 1.
    SetScrollInfo(bar, SB_CTL, &info, TRUE);
}

int DialogWindow::controlId(HWND handle) {
    return handle == nullptr ? 0 : GetDlgCtrlID(handle);
}
