// One window of the program: the MDI frame (a top-level window that owns the MDI client)
// or one MDI child (a view). Its central duty is to know, at all times, the window's client
// rectangle in screen coordinates (screenClientRect), where the view surfaces present.
//
// Calling order for a window: prepare, setStyleKind, create. The platform destroys the
// windows; hwnd then stays stale (harmless to pass to the platform) until the next create.
#pragma once

#include "platform/window.h"

#include <string>

class Application;
class WindowClass;

// The kinds of setStyleKind: the window styles (and extended style) a window is made with.
enum WindowStyleKind : int {
    PopupStyle = 0,                // WS_POPUP
    FrameStyle = 1,                // WS_OVERLAPPEDWINDOW, extended WS_EX_OVERLAPPEDWINDOW
    CaptionStyle = 2,              // WS_CAPTION
    CaptionCloseStyle = 3,         // WS_CAPTION | WS_SYSMENU: the views
    CaptionCloseScrollStyle = 4,   // as 3 with both scroll bars
    CaptionCloseMinimiseStyle = 5, // as 3 with WS_MINIMIZEBOX
    CaptionMinimiseStyle = 6,      // WS_CAPTION | WS_MINIMIZEBOX
};

class AppWindow {
public:
    AppWindow() = default;
    AppWindow(const AppWindow&) = delete;
    AppWindow& operator=(const AppWindow&) = delete;

    // Sets the fields for a window whose client area is clientWidth x clientHeight: as an
    // MDI child of `frame` at (0, 0) of its MDI client, or, without a frame, as a
    // top-level window centred on the screen. With `adjust` non-zero, outerWidth and
    // outerHeight are the outer size AdjustWindowRectEx gives for the style of this step
    // (else the client size). Touches no window.
    void prepare(int clientWidth, int clientHeight, const char* caption, Application* app,
                 const WindowClass* windowClass, AppWindow* frame, int adjust);
    // Sets style (and for FrameStyle exStyle) from a WindowStyleKind, always with
    // WS_VISIBLE; other numbers change nothing.
    void setStyleKind(int kind);
    // Creates and shows the window; a top-level window also gets its MDI client when
    // `withMdiClient` is 1. Afterwards width, height and the rectangles are current.
    // Returns 1, or 0 when the platform made no window (or no MDI client).
    int create(int withMdiClient);
    // Creates the frame's MDI client over its whole client area, listing the children in
    // the main menu's pop-up at windowMenuPosition from firstChildId. Returns 1 or 0.
    int createMdiClient();
    // Reads the client size into width and height and the client and window rectangles in
    // screen coordinates.
    void refreshGeometry();
    // As refreshGeometry but keeping width and height; the frame also stretches its MDI
    // client over (0, 0, clientWidth, clientHeight).
    void refreshAndFitClient(int clientWidth, int clientHeight);
    // Sets or clears the check mark of a main-menu command; a number the menu does not have
    // changes nothing. Called on the frame, whose window carries the main menu.
    void checkMenuItem(int command);
    void uncheckMenuItem(int command);
    // Posts WM_CLOSE to the window.
    void postClose();

    int isMdiChild = 0;
    int hasMdiClient = 0;
    platform::HWND hwnd = nullptr;
    std::string className;
    platform::HINSTANCE instance = nullptr;
    platform::DWORD exStyle = 0;
    platform::DWORD style = 0;
    int x = 0;
    int y = 0;
    int width = 0; // client size: requested until created, real afterwards
    int height = 0;
    int outerWidth = 0; // used only to create a top-level window
    int outerHeight = 0;
    int showCommand = 0;
    Application* application = nullptr;
    AppWindow* parentFrame = nullptr;
    platform::RECT screenClientRect;
    platform::RECT windowRect;
    platform::CLIENTCREATESTRUCT clientCreate;
    std::string title;
    platform::HWND mdiClient = nullptr;
    int firstChildId = 10001;
    int windowMenuPosition = 0;
};

// The frame and the seven views' windows (defined in editor/globals.cpp). A view's
// AppWindow is reused each time the view is opened again.
extern AppWindow frameWindow;
extern AppWindow topAppWindow;
extern AppWindow bottomAppWindow;
extern AppWindow rightAppWindow;
extern AppWindow leftAppWindow;
extern AppWindow backAppWindow;
extern AppWindow frontAppWindow;
extern AppWindow perspectiveAppWindow;
