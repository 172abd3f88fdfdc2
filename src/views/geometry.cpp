#include "views/geometry.h"

#include "scene/model.h"

#include <cassert>
#include <cmath>

std::array<std::int32_t, 7> viewPixelSize{};
std::array<std::int32_t, 7> viewWorldExtent{};
MousePixel mousePixel;
MouseWorld mouseWorld;

namespace {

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

std::int32_t screenCoordinate(double h, ViewId view) {
    return pixelOf(h, viewPixelSize[static_cast<std::size_t>(view)],
                   viewWorldExtent[static_cast<std::size_t>(view)]);
}

ScreenPoint worldToScreen(const Vertex& vertex, ViewId view) {
    const ViewAxes& axes = viewAxes(view);
    return {screenCoordinate(axes.horizontalSign * coordinate(vertex, axes.horizontal), view),
            screenCoordinate(axes.verticalSign * coordinate(vertex, axes.vertical), view)};
}

void mouseToWorld(ViewId view, platform::LPARAM lParam) {
    mouseWorld = {};
    mousePixel.x = platform::LOWORD(static_cast<std::uintptr_t>(lParam));
    mousePixel.y = platform::HIWORD(static_cast<std::uintptr_t>(lParam));
    if (!isOrthoView(view))
        return;
    const double w = viewPixelSize[static_cast<std::size_t>(view)];
    const double e = viewWorldExtent[static_cast<std::size_t>(view)];
    const double u = mousePixel.x / w * e - e / 2;
    const double v = mousePixel.y / w * e - e / 2;
    const ViewAxes& axes = viewAxes(view);
    std::array<double, 3> world{};
    // Each sign is +-1, so multiplying undoes worldToScreen's sign exactly.
    world[static_cast<std::size_t>(axes.horizontal)] = axes.horizontalSign * u;
    world[static_cast<std::size_t>(axes.vertical)] = axes.verticalSign * v;
    mouseWorld = {world[0], world[1], world[2]};
}
