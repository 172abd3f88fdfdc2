// Placeholder bodies until the window core lands: every service fails or does nothing.
#include "platform/window.h"

namespace platform {

// These functions have the same names and signatures as those of the window core, so a program can
// link only one of the two. Zero is also what the core returns for a refused class.
ATOM RegisterClassExA(const WNDCLASSEX*) {
    return 0;
}
BOOL UnregisterClassA(const char*, HINSTANCE) {
    return 0;
}
// No window procedure is called, so no creation message arrives before the null handle comes back.
HWND CreateWindowExA(DWORD, const char*, const char*, DWORD, int, int, int, int, HWND, HMENU,
                     HINSTANCE, void*) {
    return nullptr;
}
HWND CreateMDIWindowA(const char*, const char*, DWORD, int, int, int, int, HWND, HINSTANCE,
                      LPARAM) {
    return nullptr;
}
BOOL ShowWindow(HWND, int) {
    return 0;
}
BOOL UpdateWindow(HWND) {
    return 0;
}
BOOL MoveWindow(HWND, int, int, int, int, BOOL) {
    return 0;
}
BOOL DestroyWindow(HWND) {
    return 0;
}
BOOL IsWindow(HWND) {
    return 0;
}
// The rectangle is left unwritten; a caller must test the result before reading it.
BOOL GetClientRect(HWND, RECT*) {
    return 0;
}
BOOL ClientToScreen(HWND, POINT*) {
    return 0;
}
BOOL GetWindowRect(HWND, RECT*) {
    return 0;
}
BOOL IsIconic(HWND) {
    return 0;
}
int GetSystemMetrics(int) {
    return 0;
}
BOOL AdjustWindowRectEx(RECT*, DWORD, BOOL, DWORD) {
    return 0;
}
HWND GetDesktopWindow() {
    return nullptr;
}
// Zero is what WM_QUIT gives, so a `while (GetMessageA(...))` loop ends at once instead of
// spinning. The MSG is left untouched.
BOOL GetMessageA(MSG*, HWND, UINT, UINT) {
    return 0;
}
BOOL TranslateMessage(const MSG*) {
    return 0;
}
LRESULT DispatchMessageA(const MSG*) {
    return 0;
}
BOOL PostMessageA(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}
LRESULT SendMessageA(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}
// Unlike the core's version, WM_CLOSE destroys nothing here.
LRESULT DefWindowProcA(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}
LRESULT DefMDIChildProcA(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}
BOOL TranslateMDISysAccel(HWND, MSG*) {
    return 0;
}
// The PAINTSTRUCT is not cleared either, so its fields hold whatever the caller put there.
HDC BeginPaint(HWND, PAINTSTRUCT*) {
    return nullptr;
}
BOOL EndPaint(HWND, const PAINTSTRUCT*) {
    return 0;
}
HMENU LoadMenuA(HINSTANCE, const char*) {
    return nullptr;
}
HMENU GetMenu(HWND) {
    return nullptr;
}
HMENU GetSubMenu(HMENU, int) {
    return nullptr;
}
// Zero reads as "was unchecked" in the Windows convention, where a missing item gives -1.
DWORD CheckMenuItem(HMENU, UINT, UINT) {
    return 0;
}
BOOL TrackPopupMenu(HMENU, UINT, int, int, int, HWND, const RECT*) {
    return 0;
}
HCURSOR LoadCursorA(HINSTANCE, const char*) {
    return nullptr;
}
HCURSOR SetCursor(HCURSOR) {
    return nullptr;
}
HICON LoadIconA(HINSTANCE, const char*) {
    return nullptr;
}
HANDLE LoadImageA(HINSTANCE, const char*, UINT, int, int, UINT) {
    return nullptr;
}
HDC GetDC(HWND) {
    return nullptr;
}
int GetDeviceCaps(HDC, int) {
    return 0;
}
int ReleaseDC(HWND, HDC) {
    return 0;
}
HGDIOBJ GetStockObject(int) {
    return nullptr;
}

} // namespace platform
