// The view composite: one per view, with the flags that the main loop's redraw pass reads.
#pragma once

#include "views/draw_surface.h"

#include <cstdint>

class ViewWindow {
public:
    DrawSurface surface; // the view's surfaces, made when the view opens
    int needsRedraw = 0; // draw this view in the next redraw pass
    int isOpen = 0;      // window, surfaces and retained-mode objects exist

    ViewWindow() = default;
    ViewWindow(const ViewWindow&) = delete;
    ViewWindow& operator=(const ViewWindow&) = delete;

    // Fills the back buffer with (r, g, b) packed for the depth of the surface's window's
    // application record: the fill's result, 0 as well when the view has no surface.
    int clear(std::uint8_t r, std::uint8_t g, std::uint8_t b);
    // The surface's lockBack, unlockBack, drawLine and present, with their results.
    int lock() { return surface.lockBack(); }
    int unlock() { return surface.unlockBack(); }
    int drawLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                 std::uint32_t value) {
        return surface.drawLine(x1, y1, x2, y2, value);
    }
    int present() { return surface.present(); }
};

extern ViewWindow topView;
extern ViewWindow bottomView;
extern ViewWindow leftView;
extern ViewWindow rightView;
extern ViewWindow frontView;
extern ViewWindow backView;
extern ViewWindow perspectiveView;

// The orthographic view of a ViewId: 1 top, 2 bottom, 3 left, 4 right, 5 front, 6 back.
ViewWindow& viewWindow(int viewId);

// 0 marks all seven views for redraw; any other value marks the six orthographic views
// only. Closed views are marked as well.
void requestRedraw(int orthographicOnly);
