// Helpers for the tests that drive real windows: procedures that record every message
// they get, a pump that dispatches what the queue holds, and the frame with its MDI client
// and views opened through the window framework.
#pragma once

#include "framework/app_window.h"
#include "framework/application.h"
#include "framework/window_class.h"
#include "platform/window_internal.h"

#include <QPoint>
#include <QTest>

#include <array>

#include <vector>

namespace harness {

struct Recorded {
    platform::HWND window = nullptr;
    platform::UINT message = 0;
    platform::WPARAM wParam = 0;
    platform::LPARAM lParam = 0;
    bool posted = false; // came out of the queue (else sent)
};

// Everything the recording procedures received, in order.
std::vector<Recorded>& log();
// The recorded messages of one kind, for one window (null: any window).
std::vector<Recorded> received(platform::UINT message, platform::HWND window = nullptr);

// Frame procedure: records, then the default handling. It does not follow the frame's
// moves and resizes: the program's own frame procedure does that, and the tests of it run
// the editor itself.
platform::LRESULT recordingFrame(platform::HWND, platform::UINT, platform::WPARAM,
                                 platform::LPARAM);
// View procedure: records, refreshes its AppWindow on WM_MOVE and WM_SIZE, then the
// default MDI child handling.
platform::LRESULT recordingView(platform::HWND, platform::UINT, platform::WPARAM, platform::LPARAM);

// Dispatches queued messages (and lets Qt deliver its events) until nothing is left.
void pump();

// Registers the resources and the classes "TestFrame" (menu "MENU1", arrow cursor) and
// "TestView" (no class cursor), then opens the frame maximised with its MDI client, as
// start-up does. Closes everything again on destruction: no window is left open.
class Desktop {
public:
    Desktop();
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // Opens a view as the program does (prepare 256 x 275, kind 3, create) on the given
    // AppWindow, one of views().
    AppWindow& openView(int index, const char* title);
    static constexpr int ViewCount = 3;
    std::array<AppWindow, ViewCount>& views() { return viewWindows; }

    AppWindow frame;
    Application application;

private:
    WindowClass frameClass;
    WindowClass viewClass;
    std::array<AppWindow, ViewCount> viewWindows;
};

// The desktop of the current test (null outside one).
Desktop* currentDesktop();

// The client widget of a window and a point of its client area in screen coordinates.
QWidget* client(platform::HWND window);
QPoint onScreen(platform::HWND window, QPoint clientPoint);

// Mouse input as the window system delivers it (through the frame's Qt window, so that
// Qt's own routing and implicit grab apply), at a point of a window's client area.
void mouse(QTest::MouseAction action, platform::HWND window, QPoint clientPoint,
           Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// A turn of the mouse wheel by `angle` (120 a notch, vertical unless `sideways`) at a point
// of a window's client area, through the frame's Qt window as the window system sends it.
void wheel(platform::HWND window, QPoint clientPoint, int angle,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool sideways = false);

// Whether a top-level widget of the program is visible.
bool anyWindowOpen();

} // namespace harness
