/*
 * Clears a view's back buffer, finds views by id and marks them for redraw.
 */
#include "retained/view_window.h"

#include <cassert>

int ViewWindow::clear(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // The viewport's own Clear joins here once views carry a viewport.
    const int depth = surface.depth();
    // Any other depth returns 0 before a colour is packed or a pixel written.
    if (depth != 16 && depth != 24)
        return 0;
    return surface.fillBack(packColour(r, g, b, depth));
}

ViewWindow& viewWindow(int viewId) {
    switch (viewId) {
    case 1:
        return topView;
    case 2:
        return bottomView;
    case 3:
        return leftView;
    case 4:
        return rightView;
    case 5:
        return frontView;
    default:
        // Under NDEBUG the check vanishes and an id such as 0 or 7 yields backView.
        assert(viewId == 6);
        return backView;
    }
}

void requestRedraw(int orthographicOnly) {
    for (int view = 1; view <= 6; ++view)
        viewWindow(view).needsRedraw = 1;
    if (orthographicOnly == 0)
        perspectiveView.needsRedraw = 1;
}
