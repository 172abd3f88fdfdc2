// Window services: window classes, windows (the MDI frame, its MDI client and children),
// the message queue, menus and check marks, cursors and the desktop's depth, under the
// names the program calls them by. Qt Widgets does the work underneath (see
// platform/window_internal.h for how a window is made).
//
// Messages. Input (mouse, keys) and commands (menu and pop-up items) are posted to the one
// queue of the program and come out of GetMessageA one at a time; window-management
// notifications (WM_MOVE, WM_SIZE, WM_ACTIVATE, WM_SETCURSOR, WM_NCPAINT, WM_CLOSE,
// WM_DESTROY) are sent: the window procedure runs at once, from inside the platform call or
// the Qt event that caused them. A close box (or the window manager's close) is input: it
// posts WM_SYSCOMMAND with SC_CLOSE, whose default handling sends WM_CLOSE, so the loop
// that takes it finishes its iteration with the window closed. WM_PAINT comes out of
// GetMessageA when a window needs painting and nothing else is queued, WM_TIMER when a
// timer is due and there is neither.
//
// Mouse messages go to the window under the pointer, also while a button is held (there
// is no capture): lParam carries the client x in its low 16 bits and y in its high 16
// bits, wParam the MK_* flags of the buttons and modifiers held after the event. Every
// move over a window of the program is posted: over a client area (a dialog's and its
// controls' included) as WM_MOUSEMOVE, over a caption, a frame or the menu bar as
// WM_NCMOUSEMOVE with HTCAPTION, HTBORDER or HTMENU in wParam and the screen position in
// lParam. A move over an open pop-up menu posts nothing, as a window system's menu loop
// keeps those to itself. The middle button posts WM_MBUTTONDOWN and WM_MBUTTONUP like the
// others. A turn of the wheel over a client area posts WM_MOUSEWHEEL to that window (the
// one under the pointer, as for the buttons): wParam carries the MK_* flags in its low
// word and the signed turn in its high word (GET_WHEEL_DELTA_WPARAM; WHEEL_DELTA per
// notch, positive away from the user), lParam the pointer's screen position (ScreenToClient
// makes it the client position). A sideways turn posts nothing.
//
// Every call runs on the thread that created the QApplication. A handle of a window that
// has been destroyed stays safe to pass: calls on it fail (or do nothing) as documented.
#pragma once

#include "platform/types.h"

namespace platform {

using HANDLE = void*;
using HGDIOBJ = void*;
using LONG_PTR = std::intptr_t;

// Messages.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_NCPAINT = 0x0085;
constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_USER = 0x0400;

// WM_ACTIVATE: low word of wParam.
constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;
constexpr WPARAM WA_CLICKACTIVE = 2;

// WM_SYSCOMMAND: wParam.
constexpr WPARAM SC_CLOSE = 0xF060;

// WM_SIZE: wParam.
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;

// WM_SETCURSOR: low word of lParam, WM_NCMOUSEMOVE: wParam (where the pointer is).
constexpr WORD HTCLIENT = 1;
constexpr WORD HTCAPTION = 2;
constexpr WORD HTMENU = 5;
constexpr WORD HTBORDER = 18;

// Mouse message flags in wParam.
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

// WM_MOUSEWHEEL: the turn of one notch, and the two halves of wParam.
constexpr int WHEEL_DELTA = 120;
constexpr short GET_WHEEL_DELTA_WPARAM(WPARAM wParam) {
    return static_cast<short>(HIWORD(wParam));
}
constexpr WORD GET_KEYSTATE_WPARAM(WPARAM wParam) {
    return LOWORD(wParam);
}

// Virtual keys (wParam of WM_KEYDOWN and WM_KEYUP). Letters and digits are their upper-case
// ASCII codes ('A' to 'Z', '0' to '9').
constexpr WPARAM VK_BACK = 0x08;
constexpr WPARAM VK_TAB = 0x09;
constexpr WPARAM VK_RETURN = 0x0D;
constexpr WPARAM VK_SHIFT = 0x10;
constexpr WPARAM VK_CONTROL = 0x11;
constexpr WPARAM VK_MENU = 0x12;
constexpr WPARAM VK_ESCAPE = 0x1B;
constexpr WPARAM VK_SPACE = 0x20;
constexpr WPARAM VK_PRIOR = 0x21;
constexpr WPARAM VK_NEXT = 0x22;
constexpr WPARAM VK_END = 0x23;
constexpr WPARAM VK_HOME = 0x24;
constexpr WPARAM VK_LEFT = 0x25;
constexpr WPARAM VK_UP = 0x26;
constexpr WPARAM VK_RIGHT = 0x27;
constexpr WPARAM VK_DOWN = 0x28;
constexpr WPARAM VK_INSERT = 0x2D;
constexpr WPARAM VK_DELETE = 0x2E;
constexpr WPARAM VK_F1 = 0x70;
constexpr WPARAM VK_F4 = 0x73;
constexpr WPARAM VK_F6 = 0x75;
constexpr WPARAM VK_F12 = 0x7B;

// Menus.
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_SEPARATOR = 0x0800;

// TrackPopupMenu: horizontal alignment, vertical alignment, button.
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;

// ShowWindow.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;

// GetSystemMetrics.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;

// Class styles.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_CAPTION = WS_BORDER | WS_DLGFRAME;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// Extended window styles.
constexpr DWORD WS_EX_MDICHILD = 0x00000040;
constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
constexpr DWORD WS_EX_OVERLAPPEDWINDOW = WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE;

// MDI client style: children keep the styles they are created with.
constexpr DWORD MDIS_ALLCHILDSTYLES = 0x0001;

// GetDeviceCaps.
constexpr int BITSPIXEL = 12;

// GetStockObject.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;

// LoadImageA.
constexpr UINT IMAGE_ICON = 1;
constexpr UINT IMAGE_CURSOR = 2;
constexpr UINT LR_DEFAULTCOLOR = 0x0000;

// The system arrow for LoadCursorA (with a null instance or any instance).
inline constexpr const char* IDC_ARROW = "#ARROW";

// Class registration record. cbSize is not checked (the program fills in 48).
struct WNDCLASSEX {
    UINT cbSize = 0;
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    HBRUSH hbrBackground = nullptr;
    const char* lpszMenuName = nullptr;
    const char* lpszClassName = nullptr;
    HICON hIconSm = nullptr;
};
using WNDCLASSEXA = WNDCLASSEX;

struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;
    // MK_SHIFT and MK_CONTROL as they were when the message was posted; read by
    // TranslateMDISysAccel for the MDI keys.
    DWORD keyState = 0;
};

// GetWindowPlacement: how a top-level window is shown (SW_SHOWNORMAL, SW_SHOWMAXIMIZED or
// SW_SHOWMINIMIZED) and its normal place: where it is, or, while it is maximised or
// minimised, where SW_RESTORE puts it (top-left corner of its frame and its outer size).
struct WINDOWPLACEMENT {
    UINT length = sizeof(WINDOWPLACEMENT);
    UINT flags = 0;
    UINT showCmd = 0;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    BOOL fErase = FALSE;
    RECT rcPaint;
};

// Creation data of an "MDICLIENT" window (the last argument of CreateWindowExA): the pop-up
// that lists the children and the command number of the first child's entry.
struct CLIENTCREATESTRUCT {
    HMENU hWindowMenu = nullptr;
    UINT idFirstChild = 0;
};

// ---- Window classes -------------------------------------------------------------------

// Registers the class named lpszClassName with its procedure, icon, cursor (none: the
// windows set their own on WM_SETCURSOR), background brush and menu name (the menu a
// top-level window of the class gets as its menu bar; children show none). All strings are
// copied. Returns a non-zero atom, or 0 when the record has no name or no procedure or the
// name is already registered.
ATOM RegisterClassExA(const WNDCLASSEX* windowClass);
// Removes the class; windows that exist keep working. FALSE for an unknown name.
BOOL UnregisterClassA(const char* className, HINSTANCE instance);

// ---- Windows --------------------------------------------------------------------------

// Creates a window of a registered class, or of the built-in class "MDICLIENT" (then
// `parent` is the frame, `param` a CLIENTCREATESTRUCT* and the window covers (x, y, width,
// height) of the frame's client area). A top-level window (no parent, WS_POPUP or
// WS_OVERLAPPED) of a class with a menu name gets that menu as its menu bar; width and
// height are its outer size; WS_VISIBLE shows it at once. WM_SIZE and WM_MOVE are sent when
// it is first given its size. Returns null for an unknown class or a bad parent.
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                     int x, int y, int width, int height, HWND parent, HMENU menu,
                     HINSTANCE instance, void* param);
// Creates an MDI child of `mdiClient` at (x, y) of the MDI client, whose whole window
// (frame and caption included) is width x height: WS_CAPTION gives the caption with the
// title, WS_SYSMENU the close box, WS_MINIMIZEBOX and WS_MAXIMIZEBOX those boxes,
// WS_THICKFRAME lets the user resize it (without it, its window menu, the caption's icon,
// offers no "Size"). The child becomes the active one and is listed in
// the MDI client's window menu. Returns null for an unknown class or a window that is not
// an MDI client.
HWND CreateMDIWindowA(const char* className, const char* windowName, DWORD style, int x, int y,
                      int width, int height, HWND mdiClient, HINSTANCE instance, LPARAM param);
// SW_SHOWMAXIMIZED, SW_SHOWMINIMIZED, SW_MINIMIZE, SW_SHOW, SW_SHOWNORMAL, SW_RESTORE, SW_HIDE.
// SW_RESTORE and SW_SHOWNORMAL give a maximised top-level window back the place and size it
// had before it was maximised. Returns whether the window was visible before.
BOOL ShowWindow(HWND window, int command);
// Sends WM_PAINT at once when the window needs painting. FALSE for a destroyed window.
BOOL UpdateWindow(HWND window);
// Moves and sizes the window: a child or the MDI client in its parent's client
// coordinates, a top-level window on the screen; width and height are the outer size.
// The moved window gets WM_MOVE and WM_SIZE as they apply.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
// Sends WM_DESTROY to the window, then to each of its descendants, and removes them all;
// an MDI child leaves the window menu. FALSE for an already destroyed window.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
// The client area: (0, 0, client width, client height). FALSE, and the rectangle
// untouched, for a destroyed window.
BOOL GetClientRect(HWND window, RECT* rect);
BOOL ClientToScreen(HWND window, POINT* point);
// The inverse of ClientToScreen: a screen position into the window's client coordinates.
// FALSE, and the point untouched, for a destroyed window or one without a client area.
BOOL ScreenToClient(HWND window, POINT* point);
// The whole window (frame, caption and menu bar included) in screen coordinates.
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL IsIconic(HWND window);
// FALSE for a destroyed window or one that is not top-level.
BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement);
// SM_CXSCREEN and SM_CYSCREEN: the primary screen's size; 0 for other indexes.
int GetSystemMetrics(int index);
// Grows a client rectangle to the outer rectangle a window of that style would have:
// borders, caption and (when `hasMenu`) a menu bar, as this window system draws them.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL hasMenu, DWORD exStyle);
HWND GetDesktopWindow();

// ---- Messages -------------------------------------------------------------------------

// Takes the next message for any window (the filters must be null and 0, 0): the oldest
// posted one, else a WM_PAINT of a window that needs painting, else a WM_TIMER of a timer
// that is due, else it waits in Qt's event loop until there is one. Returns 0 for WM_QUIT, else 1.
BOOL GetMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax);
// Nothing to translate: keys reach the windows as WM_KEYDOWN and WM_KEYUP only. TRUE for a
// key message.
BOOL TranslateMessage(const MSG* message);
// Calls the procedure of the message's window and returns its result; 0 and nothing called
// for a destroyed window or no window.
LRESULT DispatchMessageA(const MSG* message);
// Puts the message at the end of the queue. FALSE for a window that does not exist (a null
// window is accepted: GetMessageA returns such a message without dispatching anywhere).
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Calls the window's procedure at once and returns its result; 0 for a destroyed window.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The ordinary default handling: WM_SYSCOMMAND with SC_CLOSE sends WM_CLOSE; WM_CLOSE
// destroys the window; WM_PAINT validates it;
// WM_SETCURSOR shows the class cursor when the class has one (the view classes have none);
// everything else returns 0.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Default handling of an MDI child: as DefWindowProcA (its WM_CLOSE destroys the child).
LRESULT DefMDIChildProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The MDI keys of a taken message: Ctrl+F4, and the desktop's key for closing a document
// window (Ctrl+W, the one the children's window menu shows beside its close entry), send
// WM_SYSCOMMAND with SC_CLOSE to the active child (whose default handling sends WM_CLOSE);
// Ctrl+F6 activates the next child. Returns TRUE when the message was one of them (then it must not
// be dispatched), else FALSE.
BOOL TranslateMDISysAccel(HWND mdiClient, MSG* message);
// Validates the window (no WM_PAINT until it needs painting again) and gives a device
// context for it in paint->hdc, freed by EndPaint. Null for a destroyed window.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);

// ---- Menus ----------------------------------------------------------------------------

// A new menu built from the menu template registered under `name` (platform/resources.h):
// a bar or pop-up whose items are pop-ups, commands and separators. Null for an unknown
// name. Menus live until the program ends.
HMENU LoadMenuA(HINSTANCE instance, const char* name);
// The menu bar of a top-level window; null for a child or a window without one.
HMENU GetMenu(HWND window);
// The pop-up at `position` of the menu; null when there is none there.
HMENU GetSubMenu(HMENU menu, int position);
// Sets (MF_CHECKED) or clears (MF_UNCHECKED) the check mark of the item: with MF_BYCOMMAND
// the first item with that command number in the menu or its pop-ups, with MF_BYPOSITION
// the item at that position. Returns the previous state (MF_CHECKED or MF_UNCHECKED), or
// 0xFFFFFFFF, changing nothing, when there is no such item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
// The number of items of the menu (the MDI client's window list included); -1 for a null
// menu.
int GetMenuItemCount(HMENU menu);
// The command number of the item at `position`; 0 for a separator, 0xFFFFFFFF for a
// pop-up or a position that does not exist.
UINT GetMenuItemID(HMENU menu, int position);
// Inserts before the item at `position` (MF_BYPOSITION; a position past the end appends)
// a command item (MF_STRING: `text`, UTF-8 with its '&', choosing it posts `command` as
// the template's items do) or a separator (MF_SEPARATOR). FALSE for a null menu or
// without MF_BYPOSITION.
BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT command, const char* text);
// Removes the item (MF_BYCOMMAND: the first with that number, in the menu or its pop-ups;
// MF_BYPOSITION: at that position). FALSE when there is no such item.
BOOL DeleteMenu(HMENU menu, UINT item, UINT flags);
// The tip the menu shows while the pointer rests on the command item (UTF-8; empty: none).
// FALSE when the menu has no such command.
BOOL SetMenuItemTip(HMENU menu, UINT command, const char* tip);
// Copies the text of the item (MF_BYCOMMAND: the first item with that command number in
// the menu or its pop-ups; MF_BYPOSITION: the item at that position), as the template has
// it (UTF-8, '&' included), into `text`, cut to maxCount - 1 bytes and ended by a zero.
// Returns the number of bytes copied, or 0 when there is no such item. With a null `text`,
// returns the whole text's length.
int GetMenuStringA(HMENU menu, UINT item, char* text, int maxCount, UINT flags);
// Greys (MF_GRAYED or MF_DISABLED: the item cannot be chosen) or enables (MF_ENABLED) the
// item, found as by CheckMenuItem; a greyed item posts no command. Returns the previous
// state (MF_GRAYED or MF_ENABLED), or 0xFFFFFFFF, changing nothing, when there is no such
// item.
DWORD EnableMenuItem(HMENU menu, UINT item, UINT flags);
// Gives the item, found as by CheckMenuItem, the command number `newItem` and the text
// `text` (UTF-8; MF_STRING), greyed with MF_GRAYED or MF_DISABLED in the flags and enabled
// without. FALSE, changing nothing, when there is no such item, for a separator or a
// pop-up, or a null text.
BOOL ModifyMenuA(HMENU menu, UINT item, UINT flags, UINT newItem, const char* text);
// The item's state: MF_CHECKED and MF_GRAYED as set; 0xFFFFFFFF when there is no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// Opens the pop-up at the screen point (x, y), aligned by the flags (TPM_LEFTALIGN,
// TPM_CENTERALIGN or TPM_RIGHTALIGN on x, TPM_TOPALIGN, TPM_VCENTERALIGN or TPM_BOTTOMALIGN
// on y), and waits until it closes. The left button chooses an item, the right button only
// with TPM_RIGHTBUTTON; the chosen item is posted to `owner` as WM_COMMAND with its number.
// Returns FALSE for a null menu or owner, else TRUE (also when nothing was chosen).
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                    const RECT* rect);

// ---- Cursors and icons ----------------------------------------------------------------

// The cursor registered under `name` (platform/resources.h), or the system arrow for
// IDC_ARROW. The same handle each time; null for an unknown name.
HCURSOR LoadCursorA(HINSTANCE instance, const char* name);
// Shows the cursor at once over the window under the pointer and keeps it there until the
// next SetCursor (null: no cursor). Returns the previous cursor.
HCURSOR SetCursor(HCURSOR cursor);
// The icon registered under `name`; null for an unknown name.
HICON LoadIconA(HINSTANCE instance, const char* name);
// IMAGE_ICON only: the icon registered under `name` at the size width x height (its image
// scaled); null otherwise.
HANDLE LoadImageA(HINSTANCE instance, const char* name, UINT type, int width, int height,
                  UINT flags);

// ---- Device contexts and stock objects ------------------------------------------------

// A device context for the window's client area (GetDesktopWindow(): the screen).
HDC GetDC(HWND window);
// BITSPIXEL: the screen's depth (displayBitsPerPixel in platform/ddraw.h: a 32-bit screen
// counts as 24); 0 for other indexes or a null context.
int GetDeviceCaps(HDC dc, int index);
int ReleaseDC(HWND window, HDC dc);
// WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH: a brush that is never
// freed. Null for other indexes.
HGDIOBJ GetStockObject(int index);

} // namespace platform
