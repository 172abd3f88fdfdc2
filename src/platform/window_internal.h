// How a window works inside the platform layer. Only src/platform (and the tests that drive
// real windows) include this header; the program sees HWND as an opaque handle.
//
// A window is a WindowObject bound to up to two Qt widgets:
//   - `outer`, the widget that moves and sizes (the frame's QMainWindow, an MDI child's
//     QMdiSubWindow, the QMdiArea of an MDI client, a dialog's QDialog, a control), and
//   - `client`, the widget that is the client area: it receives the input that becomes
//     the window's messages, GetClientRect and ClientToScreen measure it, presents land in
//     it (the frame's central widget, the child's content widget; a dialog or a control
//     may use the same widget for both).
//
// Lifetime. WindowObjects are owned by the platform's window table and are never freed
// while the program runs, so an HWND stays a valid pointer after its window is destroyed:
// `alive` turns false, the last presented picture is released, the widgets go
// (deleteLater, so that a window may be destroyed from inside one of its own Qt event
// handlers) and every call on the handle fails or does nothing. Use liveWindow() to go from a
// handle to its object.
//
// Procedures. `procedure` is called with (hwnd, message, wParam, lParam) for every message
// of the window: directly for sent messages (SendMessageA, sendMessage below), from
// DispatchMessageA for posted ones. The platform never calls the procedure of a destroyed
// window. The built-in kinds (the desktop, "MDICLIENT") have internal procedures; a dialog's
// window gets an internal procedure of the dialog services that calls its dialog procedure.
//
// Queue. One queue for the whole program (one thread). postMessage appends; GetMessageA
// takes the oldest, else synthesises WM_PAINT for a window whose `needsPaint` is set, else
// waits in Qt's event loop (QCoreApplication::processEvents with WaitForMoreEvents), during
// which Qt's events become posted or sent messages. A modal loop (a modal dialog, a
// nested wait) is just `while (!done) { GetMessageA; TranslateMessage; DispatchMessageA; }`:
// messages posted to other windows meanwhile are dispatched too, as a window system's
// modal loop does; Qt's own modality keeps the blocked windows from getting input.
// Messages still queued for a window when it is destroyed are dropped.
//
// Input. The client widgets of frames and MDI children (and the MDI client's viewport)
// turn Qt's mouse and key events into posted messages; a mouse event goes to the window
// under the pointer, whichever widget Qt delivered it to, so a drag that started in a view
// and passes over a dialog or one of its controls posts WM_MOUSEMOVE there too (their
// procedures pass it on). Widgets of other kinds keep Qt's own handling of their input.
//
// Widgets that are destroyed with deleteLater are deleted when GetMessageA next runs, or
// when flushDeletedWindows() is called (tests).
#pragma once

#include "platform/resources.h"
#include "platform/timer.h"
#include "platform/window.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <string>
#include <vector>

class QAction;
class QMenu;

namespace platform {

enum class WindowKind { Desktop, TopLevel, MdiClient, MdiChild, Dialog, Control };

struct WindowObject {
    WindowKind kind = WindowKind::TopLevel;
    bool alive = true;
    std::string className;
    WNDPROC procedure = nullptr;
    HINSTANCE instance = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    // The frame for its MDI client, the MDI client for an MDI child, the dialog for a
    // control, the owner (or null) for a top-level window or a dialog.
    HWND parent = nullptr;
    std::vector<HWND> children; // in creation order; destroyed ones are removed
    int id = 0;                 // child number (menu argument of CreateWindowExA), control id
    std::string title;

    QPointer<QWidget> outer;
    QPointer<QWidget> client;

    // A maximised top-level window: the top-left corner of its frame and its size before
    // it was maximised, where SW_RESTORE and SW_SHOWNORMAL put it back.
    QRect normalPlace;

    HMENU menu = nullptr;          // the menu bar of a top-level window
    HCURSOR classCursor = nullptr; // from the class; null: the window sets its own
    HBRUSH background = nullptr;   // from the class: fills the client where nothing is shown
    bool needsPaint = false;       // a WM_PAINT is due

    // The last presented picture, drawn at pictureOffset of the client area, kept until
    // the next present and repainted from whenever Qt paints the client.
    QImage picture;
    QPoint pictureOffset;

    // MDI client: the pop-up listing the children and the number of the first entry; the
    // children in creation order (their entries are numbered in this order).
    HMENU windowMenu = nullptr;
    UINT firstChildId = 0;
    std::vector<HWND> mdiChildren;

    // Free for the services that own the window kind (the dialog services keep their
    // per-dialog state here); the window core never reads it.
    void* extra = nullptr;
};

// Brushes: a colour 0x00BBGGRR. The stock brushes are static; solid brushes are the dialog
// services' (they allocate and free them).
struct BrushObject {
    DWORD colour = 0;
};

// A device context: the window it draws on (the desktop window for the screen).
struct DeviceContextObject {
    HWND window = nullptr;
};

// The object behind a handle, or null for a null handle or a destroyed window.
WindowObject* liveWindow(HWND window);

// Makes a new window object of `kind` with its procedure and parent (added to the parent's
// children), bound to the two widgets (either may be null and set later with
// bindWidgets). Sends nothing: the caller sends the messages its kind needs (WM_CREATE,
// WM_INITDIALOG...). The widgets stay owned by Qt's parent-child tree.
HWND newWindow(WindowKind kind, WNDPROC procedure, HWND parent, QWidget* outer, QWidget* client);
void bindWidgets(HWND window, QWidget* outer, QWidget* client);

// The live window whose outer or client widget is `widget` or one of its ancestors;
// null when none.
HWND windowOfWidget(const QWidget* widget);

QWidget* outerWidget(HWND window);
QWidget* clientWidget(HWND window);

// Calls the window's procedure at once (SendMessageA).
LRESULT sendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Appends to the queue with the keyboard modifiers of the moment (PostMessageA).
bool postMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Takes the next message as GetMessageA does, but when there is none and `wait` is false
// it processes Qt's pending events once and returns false instead of waiting. For tests
// and for loops that must not block.
bool takeMessage(MSG* message, bool wait);
// Marks the window as needing a WM_PAINT.
void invalidateWindow(HWND window);
// Moves the timers' clock (GetTickCount64) on by `milliseconds` at once, as if that time
// had passed: a test drives minutes of timers without waiting for them.
void advanceTickCount(ULONGLONG milliseconds);
// The next WM_TIMER that is due now, taken out (its timer starts a new period), or false
// when none is. Timers of destroyed windows are dropped on the way.
bool takeTimerMessage(MSG* message);
// Milliseconds until the next timer is due (0 when one is due now), or -1 with no timer.
long long millisecondsToNextTimer();
// Arms the queue's wait to end when the next timer is due (nothing with no timer).
void wakeForNextTimer();
// Deletes the widgets of destroyed windows now.
void flushDeletedWindows();

// The MDI client's active child, or null.
HWND activeMdiChild(HWND mdiClient);

// Menus. A MenuObject is a menu bar or a pop-up built from a template; its pop-up entries
// are MenuObjects of their own. The Qt action of a command entry (null for an unknown
// number), for tests that choose items and read check marks.
QAction* menuAction(HMENU menu, UINT command);
// The Qt menu of a pop-up (built on first use); null for a menu bar.
QMenu* popupWidget(HMENU menu);

} // namespace platform
