// The screen positions of all vertices in one view, worked out in one pass for the
// drawing steps and picks that visit every face: a face's corners are then looked up
// instead of being converted again for every face they belong to (each vertex of a dense
// mesh is a corner of several faces). Recomputed by each user; nothing is kept between
// pictures.
#pragma once

#include "scene/model.h"
#include "views/geometry.h"

#include <array>
#include <cstdint>

class ViewProjection {
public:
    // worldToScreen of every vertex of VertexTable in `view`, its hidden flag, its
    // displayState and its wireColour.
    void compute(ViewId view);

    // The positions of the corners of `face` (exactly worldToScreen of each) into
    // `corners`; false, with `corners` incomplete, when a corner is hidden (any non-zero
    // hidden flag) and `skipHidden` is set.
    bool cornersOf(const Face& face, std::array<ScreenPoint, MaxFaceVertices>& corners,
                   bool skipHidden) const {
        for (int k = 0; k < face.vertexCount; ++k) {
            const auto slot = static_cast<std::size_t>(k);
            const int index = tableIndexOf(face, k);
            if (index < 0)
                return cornerOutsideTable(face, k, corners, skipHidden);
            if (skipHidden && hidden[static_cast<std::size_t>(index)] != 0)
                return false;
            corners[slot] = positions[static_cast<std::size_t>(index)];
        }
        return true;
    }
    ScreenPoint vertex(int index) const { return positions[static_cast<std::size_t>(index)]; }
    bool isHidden(int index) const { return hidden[static_cast<std::size_t>(index)] != 0; }
    // Whether any vertex computed is hidden: mostly none is, and a face's corners then
    // need no look at their flags.
    bool anyHidden() const { return hiddenCount != 0; }
    // The vertex's displayState and wireColour as compute found them, so that the markers
    // need not visit the vertex records again.
    int displayStateOf(int index) const { return displayStates[static_cast<std::size_t>(index)]; }
    std::uint32_t wireColourOf(int index) const {
        return wireColours[static_cast<std::size_t>(index)];
    }
    // The number of vertices computed: VertexTable.count at the last compute.
    int count() const { return computed; }

private:
    // cornersOf from corner k on, for a face whose corner k has no table index.
    bool cornerOutsideTable(const Face& face, int k,
                            std::array<ScreenPoint, MaxFaceVertices>& corners,
                            bool skipHidden) const;

    // A corner's VertexTable index is the mesh index recorded with it (the model keeps
    // them equal, and the scene file and the face flip rely on it as well); an index
    // outside the table falls back to converting the corner itself.
    int tableIndexOf(const Face& face, int k) const {
        const int index = face.cornerIndex(k);
        return index >= 0 && index < computed ? index : -1;
    }

    ViewId shownView = TopView;
    int computed = 0;
    int hiddenCount = 0; // of the vertices computed
    std::array<ScreenPoint, MaxVertices> positions{};
    std::array<std::uint8_t, MaxVertices> hidden{};
    std::array<int, MaxVertices> displayStates{};
    std::array<std::uint32_t, MaxVertices> wireColours{};
};

// The calling thread's scratch projection of the views: each thread that draws views has
// its own, made on its first call, so views may be drawn on several threads at once.
ViewProjection& viewProjection();
