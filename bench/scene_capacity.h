// The capacity scene of the benchmarks: 32,000 vertices on a 200 x 160 grid with small
// heights and 32,000 faces of 8 corners, none of them degenerate.
#pragma once

#include "scene/editing.h"
#include "scene/holders.h"
#include "scene/model.h"

#include <array>

inline void buildCapacityScene() {
    buildRetainedScene();
    newScene();
    constexpr int Columns = 200;
    for (int i = 0; i < MaxVertices; ++i)
        appendVertex(i % Columns, (i * 7919) % 13 * 0.01, i / Columns);
    for (int i = 0; i < MaxFaces; ++i) {
        const auto at = [i](int offset) { return (i + offset) % MaxVertices; };
        const std::array corners{at(0), at(1),           at(Columns + 1), at(Columns),
                                 at(2), at(Columns + 2), at(2 * Columns), at(2 * Columns + 1)};
        setVertexSelectionList(corners);
        createFaceFromSelection();
    }
    clearVertexSelection();
}
