/*
 * Maps world coordinates to view pixels for drawing and mouse pixels back to world coordinates.
 * Both directions read the same axis table and the same per-view size, extent and centre, so a
 * change to one must be matched in the other. A view's size and extent must be nonzero before
 * either conversion, since each divides by one of them.
 */
#include "views/geometry.h"

#include "scene/model.h"

#include <cassert>
#include <cmath>

std::array<std::int32_t, 7> viewPixelSize{};
std::array<double, 7> viewWorldExtent{};
std::array<ViewCentre, 7> viewCentre{};
MousePixel mousePixel;
MouseWorld mouseWorld;

namespace {

// Rows are indexed directly by ViewId, so their order must follow its numbering.
constexpr std::array<ViewAxes, 7> AxesOfView{{
    {0, 1.0, 1, 1.0, 2, true}, // unused
    {0, 1.0, 2, -1.0, 1, true},
    {0, 1.0, 2, 1.0, 1, false},
    {2, -1.0, 1, -1.0, 0, false},
    {2, 1.0, 1, -1.0, 0, true},
    {0, 1.0, 1, -1.0, 2, false},
    {0, -1.0, 1, -1.0, 2, true},
}};

double coordinate(const Vertex& vertex, int axis) {
    return axis == 0   ? static_cast<double>(vertex.x)
           : axis == 1 ? static_cast<double>(vertex.y)
                       : static_cast<double>(vertex.z);
}

} // namespace

const ViewAxes& viewAxes(ViewId view) {
    assert(isOrthoView(view));
    return AxesOfView[static_cast<std::size_t>(view)];
}

bool isValidViewFraming(double extent, double centreH, double centreV) {
    // A NaN makes its comparison false, so it is refused without a separate test.
    return extent >= MinViewExtent && extent <= MaxViewExtent && centreH >= -MaxViewCentre &&
           centreH <= MaxViewCentre && centreV >= -MaxViewCentre && centreV <= MaxViewCentre;
}

std::int32_t screenCoordinate(double h, ViewId view, ScreenAxis axis) {
    const ViewCentre& centre = viewCentre[static_cast<std::size_t>(view)];
    return pixelOf(h, axis == ScreenAxis::Across ? centre.h : centre.v,
                   viewPixelSize[static_cast<std::size_t>(view)],
                   viewWorldExtent[static_cast<std::size_t>(view)]);
}

ScreenPoint worldToScreen(const Vertex& vertex, ViewId view) {
    const ViewAxes& axes = viewAxes(view);
    // In the top view at 250 pixels, extent 20 and centre (0, 0), z = 5 becomes v = -5, and (10 -
    // 5) / 20 * 250 = 62.5 gives row 62.
    return {screenCoordinate(axes.horizontalSign * coordinate(vertex, axes.horizontal), view,
                             ScreenAxis::Across),
            screenCoordinate(axes.verticalSign * coordinate(vertex, axes.vertical), view,
                             ScreenAxis::Down)};
}

void mouseToWorld(ViewId view, platform::LPARAM lParam) {
    mouseWorld = {};
    mousePixel.x = platform::LOWORD(static_cast<std::uintptr_t>(lParam));
    mousePixel.y = platform::HIWORD(static_cast<std::uintptr_t>(lParam));
    // Must come before the arrays below are indexed, as other numbers may lie outside them.
    if (!isOrthoView(view))
        return;
    const double w = viewPixelSize[static_cast<std::size_t>(view)];
    const double e = viewWorldExtent[static_cast<std::size_t>(view)];
    const ViewCentre& centre = viewCentre[static_cast<std::size_t>(view)];
    double u = mousePixel.x / w * e - e / 2;
    double v = mousePixel.y / w * e - e / 2;
    // Adding a zero centre would turn a -0 into +0.
    if (centre.h != 0)
        u += centre.h;
    if (centre.v != 0)
        v += centre.v;
    const ViewAxes& axes = viewAxes(view);
    // The depth axis is not written below and keeps this 0.
    std::array<double, 3> world{};
    // Each sign is +-1, so multiplying undoes worldToScreen's sign exactly.
    world[static_cast<std::size_t>(axes.horizontal)] = axes.horizontalSign * u;
    // Row 62 of that top view gives v = 62 / 250 * 20 - 10 = -5.04, hence z = 5.04: truncation
    // lost the difference from 5.
    world[static_cast<std::size_t>(axes.vertical)] = axes.verticalSign * v;
    mouseWorld = {world[0], world[1], world[2]};
}
