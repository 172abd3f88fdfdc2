// Geometry of the six orthographic views: their numbering, the world square each one
// shows, the conversions between world coordinates and view pixels, and the shared
// position of the mouse in the last orthographic view that received a mouse message.
//
// Each view shows a square of viewWorldExtent world units centred on viewCentre in a
// square of viewPixelSize pixels, origin at the top-left corner, y downwards. All
// arithmetic is in double precision; conversions to pixels truncate toward zero. At the
// standard extent and a centre of (0, 0) every conversion is the one the views had before
// they could zoom and pan, bit for bit.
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

// The zoom and pan a view accepts: the extent from MinViewExtent to MaxViewExtent world
// units, each coordinate of the centre within +-MaxViewCentre.
constexpr double MinViewExtent = 0.001;
constexpr double MaxViewExtent = 1'000'000;
constexpr double MaxViewCentre = 1'000'000;

// The centre of a view's world square, in the view's own h and v (the world coordinates
// that run right and down on its screen, signs included: in the top view v is -z).
struct ViewCentre {
    double h = 0;
    double v = 0;
};

// Per view, indexed by ViewId (entry 0 unused): width and height of the drawing area in
// pixels (W), of the world square shown (E) and its centre. W is 0 until the view first
// opens; E is 0 until then too, and from its first opening on it is the view's zoom,
// which closing and opening the view again, a new scene and a load leave as it is, as
// they leave the centre.
extern std::array<std::int32_t, 7> viewPixelSize;
extern std::array<double, 7> viewWorldExtent;
extern std::array<ViewCentre, 7> viewCentre;

// Whether E and the centre are within the limits above (NaN is not).
bool isValidViewFraming(double extent, double centreH, double centreV);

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

// The two screen directions of a view: h runs right (across), v down.
enum class ScreenAxis { Across, Down };

// The pixel column (Across) or row (Down) at which the world offset `h` along that screen
// direction lies: trunc(((E / 2 + (h - C)) / E) * W), in that order, C being the centre's
// h or v. Results beyond +-2^30 pixels (far-away vertices, or near ones in a view zoomed
// far in) stay at those bounds, NaN at the lower one, so that pixel arithmetic on them
// never overflows.
std::int32_t screenCoordinate(double h, ViewId view, ScreenAxis axis);

// The formula of screenCoordinate for a view of W pixels showing E world units about the
// centre coordinate c, for loops that convert many coordinates of one view. A zero c
// changes nothing, -0 included (h - 0 is h).
constexpr std::int32_t FarPixel = 1 << 30;
inline std::int32_t pixelOf(double h, double c, double w, double e) {
    const double value = ((e / 2 + (h - c)) / e) * w;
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
// inverse of worldToScreen before its truncation: (p / W * E - E / 2) + C in that order,
// the centre coordinate C added only when it is not 0 (so that a -0 stays -0). For a
// number outside 1 to 6 only mouseWorld := (0, 0, 0) and mousePixel are set.
void mouseToWorld(ViewId view, platform::LPARAM lParam);
