#include "views/projection.h"

#include <memory>

void ViewProjection::compute(ViewId view) {
    shownView = view;
    computed = VertexTable.count;
    // worldToScreen with the view's constants taken out of the loop.
    const ViewAxes& axes = viewAxes(view);
    float Vertex::*const across = axes.horizontal == 0   ? &Vertex::x
                                  : axes.horizontal == 1 ? &Vertex::y
                                                         : &Vertex::z;
    float Vertex::*const down = axes.vertical == 0   ? &Vertex::x
                                : axes.vertical == 1 ? &Vertex::y
                                                     : &Vertex::z;
    const double w = viewPixelSize[static_cast<std::size_t>(view)];
    const double e = viewWorldExtent[static_cast<std::size_t>(view)];
    const ViewCentre centre = viewCentre[static_cast<std::size_t>(view)];
    int hiddenSeen = 0;
    for (int i = 0; i < computed; ++i) {
        const Vertex& v = VertexTable[i];
        positions[static_cast<std::size_t>(i)] = {
            pixelOf(axes.horizontalSign * static_cast<double>(v.*across), centre.h, w, e),
            pixelOf(axes.verticalSign * static_cast<double>(v.*down), centre.v, w, e)};
        hidden[static_cast<std::size_t>(i)] = v.hidden != 0 ? 1 : 0;
        hiddenSeen += v.hidden != 0 ? 1 : 0;
        displayStates[static_cast<std::size_t>(i)] = v.displayState;
        wireColours[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(v.wireColour);
    }
    hiddenCount = hiddenSeen;
}

bool ViewProjection::cornerOutsideTable(const Face& face, int first,
                                        std::array<ScreenPoint, MaxFaceVertices>& corners,
                                        bool skipHidden) const {
    for (int k = first; k < face.vertexCount; ++k) {
        const auto slot = static_cast<std::size_t>(k);
        const int index = tableIndexOf(face, k);
        const Vertex& vertex = *face.vertices[slot];
        if (skipHidden && vertex.hidden != 0)
            return false;
        corners[slot] = index >= 0 ? positions[static_cast<std::size_t>(index)]
                                   : worldToScreen(vertex, shownView);
    }
    return true;
}

ViewProjection& viewProjection() {
    // On the heap: a quarter of a megabyte in every thread's static storage would be paid
    // by threads that never draw.
    thread_local const std::unique_ptr<ViewProjection> projection =
        std::make_unique<ViewProjection>();
    return *projection;
}
