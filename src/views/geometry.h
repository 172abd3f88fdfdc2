// Geometry of the six orthographic views: their numbering, the world square each one
// shows, the conversions between world coordinates and view pixels, and the shared
// position of the mouse in the last orthographic view that received a mouse message.
//
// Each view shows a square of viewWorldExtent world units centred on the origin in a
// square of viewPixelSize pixels, origin at the top-left corner, y downwards. All
// arithmetic is in double precision; conversions to pixels truncate toward zero.
#pragma once

#include "platform/types.h"

#include <array>
#include <cstdint>

class Vertex;

// The number of an orthographic view; the perspective view has none.
using ViewId = int;
constexpr ViewId TopView = 1;    // seen from +y: right +x, down -z
constexpr ViewId BottomView = 2; // seen from -y: right +x, down +z
constexpr ViewId LeftView = 3;   // seen from -x: right -z, down -y
constexpr ViewId RightView = 4;  // seen from +x: right +z, down -y
constexpr ViewId FrontView = 5;  // seen from -z: right +x, down -y
constexpr ViewId BackView = 6;   // seen from +z: right -x, down -y
constexpr ViewId NoView = 0;     // no view: none handled a message yet, or no drag
constexpr ViewId FirstView = TopView;
constexpr ViewId LastView = BackView;

constexpr bool isOrthoView(ViewId view) {
    return view >= FirstView && view <= LastView;
}

// What openView gives every view: 250 pixels showing 20 world units.
constexpr std::int32_t StandardViewPixelSize = 250;
constexpr std::int32_t StandardViewWorldExtent = 20;

// Per view, indexed by ViewId (entry 0 unused): width and height of the drawing area in
// pixels (W) and of the world square shown (E). Both are 0 until the view first opens,
// and keep their values after it closes.
extern std::array<std::int32_t, 7> viewPixelSize;
extern std::array<std::int32_t, 7> viewWorldExtent;

// The last mouse position in view pixels and in world coordinates (the coordinate the
// view does not show is 0). Written only by mouseToWorld; never reset.
struct MousePixel {
    double x = 0;
    double y = 0;
};
struct MouseWorld {
    double x = 0;
    double y = 0;
    double z = 0;
};
extern MousePixel mousePixel;
extern MouseWorld mouseWorld;

struct ScreenPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// Which world axes a view shows (0 x, 1 y, 2 z) and their signs on screen, and the depth
// axis along its line of sight with the end nearest the viewer.
struct ViewAxes {
    int horizontal;
    double horizontalSign;
    int vertical;
    double verticalSign;
    int depth;
    bool nearestIsLargest;
};
// Assumes isOrthoView(view).
const ViewAxes& viewAxes(ViewId view);

// The pixel column (or row) at which the world offset `h` along the view's right (or
// down) screen direction lies: trunc(((E / 2 + h) / E) * W), in that order. Results
// beyond +-2^30 pixels (only far-away vertices from a file reach them) stay at those
// bounds, NaN at the lower one, so that pixel arithmetic on them never overflows.
std::int32_t screenCoordinate(double h, ViewId view);

// The formula of screenCoordinate for a view of W pixels showing E world units, for
// loops that convert many coordinates of one view.
constexpr std::int32_t FarPixel = 1 << 30;
inline std::int32_t pixelOf(double h, double w, double e) {
    const double value = ((e / 2 + h) / e) * w;
    if (!(value > -static_cast<double>(FarPixel)))
        return -FarPixel;
    if (value >= static_cast<double>(FarPixel))
        return FarPixel;
    return static_cast<std::int32_t>(value);
}

// The pixel at which `vertex` is drawn in `view`. Assumes isOrthoView(view).
ScreenPoint worldToScreen(const Vertex& vertex, ViewId view);

// From the position word of a mouse message (client x in the low 16 bits, y in the high
// 16 bits, both unsigned): updates mousePixel and mouseWorld for `view`, the exact
// inverse of worldToScreen before its truncation. For a number outside 1 to 6 only
// mouseWorld := (0, 0, 0) and mousePixel are set.
void mouseToWorld(ViewId view, platform::LPARAM lParam);
