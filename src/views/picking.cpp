#include "views/picking.h"

#include "platform/region.h"
#include "scene/model.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

double depthOf(const Vertex& vertex, int axis) {
    return axis == 0 ? vertex.x : axis == 1 ? vertex.y : vertex.z;
}

bool nearer(double depth, double best, bool nearestIsLargest) {
    return nearestIsLargest ? depth > best : depth < best;
}

float Vertex::*coordinateOf(int axis) {
    return axis == 0 ? &Vertex::x : axis == 1 ? &Vertex::y : &Vertex::z;
}

// The extremes of one world axis over a face's corners, as minX .. maxZ give them: the
// running value starts at corner 0 and only a strictly smaller (larger) one replaces it.
void extremes(const Face& face, int axis, double& low, double& high) {
    float Vertex::*const coordinate = coordinateOf(axis);
    float least = (*face.vertices[0]).*coordinate;
    float most = least;
    for (std::size_t k = 1; k < static_cast<std::size_t>(face.vertexCount); ++k) {
        const float c = (*face.vertices[k]).*coordinate;
        if (c < least)
            least = c;
        if (c > most)
            most = c;
    }
    low = least;
    high = most;
}

// The screen span, ordered, of a face's extremes on one axis shown with `sign`.
void screenSpan(const Face& face, int axis, double sign, ViewId view, std::int32_t& low,
                std::int32_t& high) {
    double least = 0;
    double most = 0;
    extremes(face, axis, least, most);
    low = screenCoordinate(sign * least, view);
    high = screenCoordinate(sign * most, view);
    if (low > high)
        std::swap(low, high);
}

bool hasHiddenCorner(const Face& face) {
    for (int k = 0; k < face.vertexCount; ++k)
        if (face.vertices[static_cast<std::size_t>(k)]->hidden != 0)
            return true;
    return false;
}

bool holdsPixel(const std::array<ScreenPoint, MaxFaceVertices>& corners, int count, int x, int y) {
    std::array<platform::POINT, MaxFaceVertices> polygon{};
    for (std::size_t k = 0; k < static_cast<std::size_t>(count); ++k)
        polygon[k] = {corners[k].x, corners[k].y};
    platform::HRGN region = platform::CreatePolygonRgn(polygon.data(), count, platform::WINDING);
    const bool inside = platform::PtInRegion(region, x, y) != 0;
    platform::DeleteObject(region);
    return inside;
}

} // namespace

int pickVertex(ViewId view) {
    clearFaceSelection();
    const ViewAxes& axes = viewAxes(view);
    const double mx = mousePixel.x;
    const double my = mousePixel.y;
    int best = -1;
    double bestDepth = 0;
    for (int i = 0; i < VertexTable.count; ++i) {
        const Vertex& vertex = VertexTable[i];
        if (vertex.hidden == 1)
            continue;
        const ScreenPoint s = worldToScreen(vertex, view);
        if (!(mx - 3 < s.x && s.x < mx + 3 && my - 3 < s.y && s.y < my + 3))
            continue;
        const double depth = depthOf(vertex, axes.depth);
        if (best < 0 || nearer(depth, bestDepth, axes.nearestIsLargest)) {
            best = i;
            bestDepth = depth;
        }
    }
    return best;
}

int pickFace(ViewId view) {
    clearVertexSelection();
    if (FaceTable.count == 0)
        return -1;
    const ViewAxes& axes = viewAxes(view);
    const double mx = mousePixel.x;
    const double my = mousePixel.y;
    // mousePixel holds whole pixels; the polygon test takes them as integers.
    const int px = static_cast<int>(mx);
    const int py = static_cast<int>(my);
    std::array<ScreenPoint, MaxFaceVertices> corners{};
    int best = -1;
    double bestKey = 0;
    for (int i = 0; i < FaceTable.count; ++i) {
        const Face& face = FaceTable[i];
        if (face.vertexCount == 0)
            continue;
        // The horizontal extent first: it alone turns away all but a narrow column of
        // faces.
        std::int32_t left = 0;
        std::int32_t right = 0;
        screenSpan(face, axes.horizontal, axes.horizontalSign, view, left, right);
        if (!(left < mx && mx < right))
            continue;
        std::int32_t top = 0;
        std::int32_t bottom = 0;
        screenSpan(face, axes.vertical, axes.verticalSign, view, top, bottom);
        if (!(top < my && my < bottom))
            continue;
        if (hasHiddenCorner(face))
            continue;
        for (std::size_t k = 0; k < static_cast<std::size_t>(face.vertexCount); ++k)
            corners[k] = worldToScreen(*face.vertices[k], view);
        if (!holdsPixel(corners, face.vertexCount, px, py))
            continue;
        double key = 0;
        for (int k = 0; k < face.vertexCount; ++k)
            key += depthOf(*face.vertices[static_cast<std::size_t>(k)], axes.depth);
        if (best < 0 || nearer(key, bestKey, axes.nearestIsLargest)) {
            best = i;
            bestKey = key;
        }
    }
    if (best >= 0)
        selectFace(best);
    return best;
}

void fenceSelect(int x1, int y1, int x2, int y2, ViewId view) {
    const int left = std::min(x1, x2);
    const int right = std::max(x1, x2);
    const int top = std::min(y1, y2);
    const int bottom = std::max(y1, y2);
    for (int i = 0; i < VertexTable.count; ++i) {
        const Vertex& vertex = VertexTable[i];
        if (vertex.hidden != 0)
            continue;
        const ScreenPoint s = worldToScreen(vertex, view);
        if (left < s.x && s.x < right && top < s.y && s.y < bottom)
            toggleVertexSelection(i);
    }
}
