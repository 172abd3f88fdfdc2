// The capacity scene of every benchmark: exactly 32,000 vertices on a 200 x 160 grid over
// the 20 x 20 square the orthographic views show, gently rolling in y, and exactly 32,000
// faces of 8 corners, each the ring of the eight outer vertices of a 3 x 3 patch of the
// grid (the 31,284 patches, then the first ones once more: eight corners per face leave no
// other way to reach 32,000 faces with 32,000 vertices). Faces join neighbours only, so
// none wraps across the view, and none is degenerate.
#pragma once

#include "scene/editing.h"
#include "scene/holders.h"
#include "scene/model.h"

#include <array>
#include <cmath>

constexpr int CapacityColumns = 200;
constexpr int CapacityRows = 160;
static_assert(CapacityColumns * CapacityRows == MaxVertices);

// Replaces the scene by the capacity scene, building the retained scene first if needed.
inline void buildCapacityScene() {
    buildRetainedScene();
    newScene();
    for (int row = 0; row < CapacityRows; ++row)
        for (int column = 0; column < CapacityColumns; ++column) {
            const double x = -9.9 + 19.8 * column / (CapacityColumns - 1);
            const double z = 9.9 - 19.8 * row / (CapacityRows - 1);
            appendVertex(x, std::sin(x) * std::cos(z), z);
        }
    const auto at = [](int column, int row) { return row * CapacityColumns + column; };
    constexpr int PatchColumns = CapacityColumns - 2;
    constexpr int Patches = PatchColumns * (CapacityRows - 2);
    for (int face = 0; face < MaxFaces; ++face) {
        const int c = face % Patches % PatchColumns;
        const int r = face % Patches / PatchColumns;
        const std::array ring{at(c, r),         at(c + 1, r),     at(c + 2, r), at(c + 2, r + 1),
                              at(c + 2, r + 2), at(c + 1, r + 2), at(c, r + 2), at(c, r + 1)};
        setVertexSelectionList(ring);
        createFaceFromSelection();
    }
    clearVertexSelection();
}
