/*
 * Creates the program's windows and keeps their geometry current. The preparing step only fills
 * fields, the style step then replaces the style, and creation turns the fields into a platform
 * window and reads its real size back. A frame needs its MDI client before any child is created,
 * because the child takes that client from its parent frame. Later size changes go through the
 * refresh methods, which share one helper for the screen rectangles.
 */
#include "framework/app_window.h"

#include "framework/application.h"
#include "framework/window_class.h"

#include <cstdlib>

using namespace platform;

void AppWindow::prepare(int clientWidth, int clientHeight, const char* caption, Application* app,
                        const WindowClass* windowClass, AppWindow* frame, int adjust) {
    title = caption;
    application = app;
    showCommand = app->showCommand;
    instance = app->instance;
    className = windowClass->className;
    exStyle = WS_EX_OVERLAPPEDWINDOW;
    width = clientWidth;
    height = clientHeight;
    if (frame != nullptr) {
        isMdiChild = 1;
        parentFrame = frame;
        style = WS_CLIPCHILDREN;
        x = 0;
        y = 0;
    } else {
        style = WS_POPUP;
        // Each division truncates on its own: a 1023-pixel screen puts a 400-pixel window
        // at 311.
        x = GetSystemMetrics(SM_CXSCREEN) / 2 - width / 2;
        y = GetSystemMetrics(SM_CYSCREEN) / 2 - height / 2;
    }
    if (adjust != 0) {
        RECT outer{0, 0, width, height};
        AdjustWindowRectEx(&outer, style, FALSE, exStyle);
        // The adjusted rectangle normally starts left of and above zero, so the absolute values
        // add that border back: left -3 and right 403 make an outer width of 406.
        outerWidth = outer.right + std::abs(outer.left);
        outerHeight = outer.bottom + std::abs(outer.top);
    } else {
        outerWidth = width;
        outerHeight = height;
    }
}

// A known kind replaces the whole style, so bits from prepare such as WS_CLIPCHILDREN do not
// survive. The outer size is not computed again here.
void AppWindow::setStyleKind(int kind) {
    switch (kind) {
    case PopupStyle:
        style = WS_POPUP | WS_VISIBLE;
        break;
    case FrameStyle:
        style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        exStyle = WS_EX_OVERLAPPEDWINDOW;
        break;
    case CaptionStyle:
        style = WS_CAPTION | WS_VISIBLE;
        break;
    case CaptionCloseStyle:
        style = WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
        break;
    case CaptionCloseScrollStyle:
        style = WS_CAPTION | WS_SYSMENU | WS_HSCROLL | WS_VSCROLL | WS_VISIBLE;
        break;
    case CaptionCloseMinimiseStyle:
        style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE;
        break;
    case CaptionMinimiseStyle:
        style = WS_CAPTION | WS_MINIMIZEBOX | WS_VISIBLE;
        break;
    default:
        break;
    }
}

int AppWindow::create(int withMdiClient) {
    if (isMdiChild != 0) {
        // An MDI child is created with width and height as its whole size.
        hwnd = CreateMDIWindowA(className.c_str(), title.c_str(), style, x, y, width, height,
                                parentFrame->mdiClient, instance, 0);
        if (hwnd == nullptr)
            return 0;
        ShowWindow(hwnd, SW_SHOW);
        // Replaces the requested width and height with the real client size, which the window's
        // borders and caption make smaller.
        refreshGeometry();
        return 1;
    }
    hwnd = CreateWindowExA(exStyle, className.c_str(), title.c_str(), style, x, y, outerWidth,
                           outerHeight, nullptr, nullptr, instance, nullptr);
    if (hwnd == nullptr)
        return 0;
    ShowWindow(hwnd, showCommand);
    UpdateWindow(hwnd);
    refreshGeometry();
    if (withMdiClient == 1) {
        // Must be set before createMdiClient: the client is made with size 0 x 0, and
        // refreshAndFitClient stretches it only when this flag is non-zero.
        hasMdiClient = 1;
        if (createMdiClient() == 0)
            return 0;
    }
    return 1;
}

int AppWindow::createMdiClient() {
    clientCreate.hWindowMenu = GetSubMenu(GetMenu(hwnd), windowMenuPosition);
    clientCreate.idFirstChild = static_cast<UINT>(firstChildId);
    mdiClient = CreateWindowExA(WS_EX_CLIENTEDGE, "MDICLIENT", nullptr,
                                WS_CHILD | WS_CLIPCHILDREN | MDIS_ALLCHILDSTYLES, 0, 0, 0, 0, hwnd,
                                reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(3232)),
                                instance, &clientCreate);
    if (mdiClient == nullptr)
        return 0;
    ShowWindow(mdiClient, SW_SHOW);
    RECT client;
    GetClientRect(hwnd, &client);
    // A client rectangle starts at (0, 0), so right and bottom are its width and height.
    refreshAndFitClient(client.right, client.bottom);
    return 1;
}

namespace {

// The client rectangle of `window` in screen coordinates and its window rectangle.
void readRectangles(HWND window, RECT& screenClient, RECT& outer) {
    GetClientRect(window, &screenClient);
    // Converting both corners moves the rectangle without changing its size: an 800 x 600 client
    // area at screen point (100, 150) becomes (100, 150, 900, 750).
    POINT topLeft{screenClient.left, screenClient.top};
    POINT bottomRight{screenClient.right, screenClient.bottom};
    ClientToScreen(window, &topLeft);
    ClientToScreen(window, &bottomRight);
    screenClient = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    GetWindowRect(window, &outer);
}

} // namespace

void AppWindow::refreshGeometry() {
    RECT client;
    // When the call fails, width and height keep their earlier values.
    if (GetClientRect(hwnd, &client)) {
        width = client.right;
        height = client.bottom;
    }
    readRectangles(hwnd, screenClientRect, windowRect);
}

void AppWindow::refreshAndFitClient(int clientWidth, int clientHeight) {
    readRectangles(hwnd, screenClientRect, windowRect);
    if (hasMdiClient != 0)
        MoveWindow(mdiClient, 0, 0, clientWidth, clientHeight, TRUE);
}

void AppWindow::checkMenuItem(int command) {
    CheckMenuItem(GetMenu(hwnd), static_cast<UINT>(command), MF_BYCOMMAND | MF_CHECKED);
}

void AppWindow::uncheckMenuItem(int command) {
    CheckMenuItem(GetMenu(hwnd), static_cast<UINT>(command), MF_BYCOMMAND | MF_UNCHECKED);
}

void AppWindow::postClose() {
    // Posting only queues the message, so the window still exists when this returns.
    PostMessageA(hwnd, WM_CLOSE, 0, 0);
}
