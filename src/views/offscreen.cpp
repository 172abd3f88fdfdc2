/*
 * Fills in a window record by hand so that a surface can be made without a real window.
 */
#include "views/offscreen.h"

#include "platform/ddraw.h"

#include <cassert>

void OffscreenWindow::prepare(int width, int height, int depth) {
    assert(depth == 16 || depth == 24);
    application.setup(nullptr, 0, depth);
    // Points into this same object, so a member-wise copy would still refer to the original's
    // application.
    window.application = &application;
    window.hwnd = nullptr;
    window.width = width;
    window.height = height;
    window.screenClientRect = {0, 0, width, height};
    platform::setOffscreenBitsPerPixel(depth);
}
