#include "views/wireframe.h"

#include "app/app_state.h"
#include "retained/view_window.h"
#include "scene/model.h"
#include "views/interaction.h"

#include <array>
#include <limits>

namespace {

constexpr std::uint8_t BackgroundLevel = 155;
constexpr std::int32_t PlusArm = 1;
constexpr std::int32_t SquareHalfSide = 5;
constexpr std::int32_t TicksPerAxis = 20;
constexpr std::int32_t TickHalfLength = 3;

// A face colour channel is a double on a 0-255 scale that nothing clamps: truncated to
// an integer (saturating, so that any value from a file is safe) and taken as a byte.
std::uint8_t channel(double value) {
    std::int64_t whole = 0;
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        whole = std::numeric_limits<std::int32_t>::max();
    else if (value > static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        whole = static_cast<std::int64_t>(value);
    else
        whole = std::numeric_limits<std::int32_t>::min();
    return static_cast<std::uint8_t>(whole & 0xFF);
}

// Corner positions of a face in one view.
struct Corners {
    std::array<ScreenPoint, MaxFaceVertices> at{};
    int count = 0;
};

Corners cornersOf(const Face& face, ViewId view) {
    Corners corners;
    corners.count = face.vertexCount;
    for (int k = 0; k < face.vertexCount; ++k)
        corners.at[static_cast<std::size_t>(k)] =
            worldToScreen(*face.vertices[static_cast<std::size_t>(k)], view);
    return corners;
}

void line(ViewWindow& target, ScreenPoint a, ScreenPoint b, std::uint32_t value) {
    target.drawLine(a.x, a.y, b.x, b.y, value);
}

} // namespace

void drawOrthoView(ViewId view) {
    ViewWindow& target = viewWindow(view);
    target.clear(BackgroundLevel, BackgroundLevel, BackgroundLevel);
    target.lock();
    drawFaceEdges(view);
    if (fenceActive)
        drawFenceRectangle(view);
    if (showRulers)
        drawRulers(view, lastView == view ? showMouseAxes != 0 : false);
    drawVertexMarkers(view);
    drawSelectedFaces(view);
    target.unlock();
    target.present();
    target.needsRedraw = 0;
}

void drawFaceEdges(ViewId view) {
    ViewWindow& target = viewWindow(view);
    for (int i = 0; i < FaceTable.count; ++i) {
        const Face& face = FaceTable[i];
        bool hidden = false;
        for (int k = 0; k < face.vertexCount && !hidden; ++k)
            hidden = face.vertices[static_cast<std::size_t>(k)]->hidden != 0;
        if (hidden || face.vertexCount == 0)
            continue;
        const std::uint32_t value = packColour(channel(face.red), channel(face.green),
                                               channel(face.blue), desktopBitsPerPixel);
        const Corners p = cornersOf(face, view);
        line(target, p.at[0], p.at[static_cast<std::size_t>(p.count - 1)], value);
        for (int k = 1; k < p.count; ++k)
            line(target, p.at[static_cast<std::size_t>(k)], p.at[static_cast<std::size_t>(k - 1)],
                 value);
    }
}

void drawFenceRectangle(ViewId view) {
    ViewWindow& target = viewWindow(view);
    const std::uint32_t value = packColour(FenceRed, FenceGreen, FenceBlue, desktopBitsPerPixel);
    // mousePixel holds whole pixels of a 16-bit position word.
    const auto mx = static_cast<std::int32_t>(mousePixel.x);
    const auto my = static_cast<std::int32_t>(mousePixel.y);
    const std::int32_t ax = fenceAnchorX;
    const std::int32_t ay = fenceAnchorY;
    target.drawLine(mx, my, mx, ay, value);
    target.drawLine(mx, my, ax, my, value);
    target.drawLine(ax, my, ax, ay, value);
    target.drawLine(mx, ay, ax, ay, value);
}

void drawRulers(ViewId view, bool withMouseAxes) {
    ViewWindow& target = viewWindow(view);
    const std::int32_t w = viewPixelSize[static_cast<std::size_t>(view)];
    const std::int32_t h = w / 2;
    const std::uint32_t value = RulerColour;
    if (withMouseAxes) {
        const auto x = static_cast<std::int32_t>(mousePixel.x + 1.0);
        const auto y = static_cast<std::int32_t>(mousePixel.y);
        target.drawLine(x, 0, x, w - 1, value);
        target.drawLine(0, y, w - 1, y, value);
    }
    target.drawLine(0, h, w - 1, h, value);
    target.drawLine(h, 0, h, w - 1, value);
    for (std::int32_t i = 0; i < TicksPerAxis; ++i) {
        const std::int32_t t = (i * w) / TicksPerAxis;
        target.drawLine(t, h - TickHalfLength, t, h + TickHalfLength, value);
        target.drawLine(h - TickHalfLength, t, h + TickHalfLength, t, value);
    }
}

void drawVertexMarkers(ViewId view) {
    ViewWindow& target = viewWindow(view);
    for (int i = 0; i < VertexTable.count; ++i) {
        const Vertex& vertex = VertexTable[i];
        if (vertex.hidden != 0)
            continue;
        const auto value = static_cast<std::uint32_t>(vertex.wireColour);
        const ScreenPoint p = worldToScreen(vertex, view);
        if (vertex.displayState == 1) {
            target.drawLine(p.x - PlusArm, p.y, p.x + PlusArm, p.y, value);
            target.drawLine(p.x, p.y - PlusArm, p.x, p.y + PlusArm, value);
        } else if (vertex.displayState == 2) {
            const std::int32_t s = SquareHalfSide;
            target.surface.putPixel(p.x, p.y, value);
            target.drawLine(p.x - s, p.y - s, p.x + s, p.y - s, value);
            target.drawLine(p.x - s, p.y + s, p.x + s, p.y + s, value);
            target.drawLine(p.x - s, p.y - s, p.x - s, p.y + s, value);
            target.drawLine(p.x + s, p.y - s, p.x + s, p.y + s, value);
        }
    }
}

void drawSelectedFaces(ViewId view) {
    ViewWindow& target = viewWindow(view);
    for (int j = 0; j < FaceSelection.count; ++j) {
        const Face& face = FaceTable[FaceSelection[j]];
        if (face.vertexCount == 0)
            continue;
        const Corners p = cornersOf(face, view);
        line(target, p.at[0], p.at[static_cast<std::size_t>(p.count - 1)], SelectedFaceValue);
        for (int k = 1; k < p.count; ++k)
            line(target, p.at[static_cast<std::size_t>(k - 1)], p.at[static_cast<std::size_t>(k)],
                 SelectedFaceValue);
    }
}
