// A view surface that is never shown, for the command-line tool and tests: it goes
// through DrawSurface::createForWindow like a view's, with a window that was prepared
// but never created (no hwnd, so presents copy nothing) and an application record of
// the wanted depth.
#pragma once

#include "framework/app_window.h"
#include "framework/application.h"

class OffscreenWindow {
public:
    OffscreenWindow() = default;
    OffscreenWindow(const OffscreenWindow&) = delete;
    OffscreenWindow& operator=(const OffscreenWindow&) = delete;

    // Makes the window width x height pixels of client area with `depth` (16 or 24) bits
    // per pixel, and makes the platform give windowless back buffers that layout, so that
    // the surface's writes and its memory agree. Call before createForWindow(&window).
    void prepare(int width, int height, int depth);

    Application application;
    AppWindow window;
};
