#include "scene/editing.h"

#include "scene/history.h"
#include "scene/holders.h"
#include "scene/model.h"

#include <array>
#include <cassert>
#include <memory>
#include <vector>

RedrawRequest redrawRequestHook = nullptr;

namespace {

void requestViewsRedraw(int orthographicOnly) {
    if (redrawRequestHook != nullptr)
        redrawRequestHook(orthographicOnly);
}

Face& newFaceInNextSlot() {
    assert(FaceTable.count < MaxFaces);
    Face& face = FaceTable.append();
    face.attach(sceneMeshHolder());
    return face;
}

bool isSelectedFace(int index) {
    return FaceSelection.contains(index);
}

// Destroys the selected faces; the others move down and keep their order. Deleting them
// one by one, each time moving the later ones down, gives the same table; one compaction
// pass keeps it linear. The selection is left to the caller.
void dropSelectedFaces() {
    FaceTable.removeIf(isSelectedFace);
}

// The first part of rebuildMesh: the new mesh builder with every vertex in table order.
MeshHolder& newMeshWithTheVertices() {
    replaceMeshHolder();
    MeshHolder& holder = sceneMeshHolder();
    for (int i = 0; i < VertexTable.count; ++i) {
        Vertex& vertex = VertexTable[i];
        vertex.attach(holder, vertex.x, vertex.y, vertex.z, i);
    }
    return holder;
}

} // namespace

void rebuildMesh() {
    MeshHolder& holder = newMeshWithTheVertices();
    for (int i = 0; i < FaceTable.count; ++i)
        FaceTable[i].rebuild(holder);
}

void replaceMeshHolder() {
    auto& current = meshHolderTable[0];
    if (current != nullptr) {
        if (meshFrame.frame != nullptr && current->meshBuilder != nullptr)
            meshFrame.frame->DeleteVisual(current->meshBuilder);
        current.reset();
    }
    current = std::make_unique<MeshHolder>();
    current->createMeshBuilder(sceneRoot);
    meshFrame.addVisual(*current);
}

int createFaceFromSelection() {
    if (VertexSelection.count <= 2 || FaceTable.count >= MaxFaces)
        return 0;
    Face& face = newFaceInNextSlot();
    // Only the first eight corners are taken: the others would be refused one by one.
    const int corners =
        VertexSelection.count < MaxFaceVertices ? VertexSelection.count : MaxFaceVertices;
    std::array<Vertex*, MaxFaceVertices> taken{};
    for (int k = 0; k < corners; ++k)
        taken[static_cast<std::size_t>(k)] = &VertexTable[VertexSelection[k]];
    face.addCornersWithNormal(std::span(taken).first(static_cast<std::size_t>(corners)));
    face.applyColour();
    return 1;
}

namespace {

// Whether every selected vertex moved by the offset keeps a finite position.
bool selectionMovesWithin(double dx, double dy, double dz) {
    for (int k = 0; k < VertexSelection.count; ++k) {
        const Vertex& vertex = VertexTable[VertexSelection[k]];
        if (!isVertexPosition(double{vertex.x} + dx, double{vertex.y} + dy, double{vertex.z} + dz))
            return false;
    }
    return true;
}

} // namespace

void moveSelection(double dx, double dy, double dz) {
    if (VertexSelection.count == 0 || !selectionMovesWithin(dx, dy, dz))
        return;
    for (int k = 0; k < VertexSelection.count; ++k)
        VertexTable[VertexSelection[k]].moveBy(dx, dy, dz);
    // A face's normal depends only on the final positions of its corners, so one pass
    // after all the moves gives what a pass after every single move would (but for a face
    // that ends with every corner on one line: it keeps its normal from before the move,
    // not from a step in between); and a face none of whose corners moved would get the
    // normal it already has. Later corners count too: they give the normal of a face whose
    // first three corners lie on one line.
    // Only the faces with a moved corner are read, found from the table's corner lists.
    const std::vector<int> touched = facesTouching(VertexSelection.listed.data());
    for (std::size_t t = 0; t < touched.size(); ++t) {
        // The faces are far apart in memory: the line a few faces on is asked for while
        // this one is worked out.
        if (t + 4 < touched.size())
            __builtin_prefetch(&FaceTable[touched[t + 4]].normalIndex);
        const int i = touched[t];
        Face& face = FaceTable[i];
        // A face that keeps its normal before or after the move is the one whose normal an
        // undo cannot compute again: the history hears of it.
        if (face.keepsNormal)
            noteKeptNormal(i, false);
        face.computeNormalFrom(FaceTable.digest(i));
        if (face.keepsNormal)
            noteKeptNormal(i, true);
    }
}

void recomputeAllNormals() {
    for (int i = 0; i < FaceTable.count; ++i)
        FaceTable[i].computeNormal();
}

void copySelection(double dx, double dy, double dz) {
    if (VertexTable.count + VertexSelection.count > MaxVertices ||
        !selectionMovesWithin(dx, dy, dz))
        return;
    for (int k = 0; k < VertexSelection.count; ++k) {
        const Vertex& source = VertexTable[VertexSelection[k]];
        appendVertex(double{source.x} + dx, double{source.y} + dy, double{source.z} + dz);
    }
}

void deleteSelectedFaces() {
    if (FaceSelection.count == 0)
        return;
    // dropSelectedFaces then rebuildMesh, in one pass over the faces: each face that stays
    // is rebuilt as soon as it is at its place. The mesh builder gets the same vertices and
    // faces in the same order; only the old mesh faces are freed in another order.
    MeshHolder& holder = newMeshWithTheVertices();
    FaceTable.removeIf(isSelectedFace, [&holder](Face& face) { face.rebuild(holder); });
    clearVertexSelection();
    clearFaceSelection();
    requestViewsRedraw(RedrawAllViews);
}

void flipSelectedFaces() {
    const int n = FaceSelection.count;
    if (n == 0)
        return;
    // Making each reversed copy at the end of the table and then deleting the listed faces
    // leaves the unlisted faces in their order followed by the copies in list order, and
    // the rebuild of the mesh builder makes every trace of the copies' first making go.
    // Building that table directly gives the same scene and needs no spare slot.
    struct Reversed {
        std::array<Vertex*, MaxFaceVertices> corners;
        int cornerCount;
        int red, green, blue;
    };
    std::vector<Reversed> flipped;
    flipped.reserve(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        const Face& listed = FaceTable[FaceSelection[k]];
        Reversed& copy = flipped.emplace_back();
        for (int corner = 0; corner < listed.vertexCount; ++corner) {
            copy.corners[static_cast<std::size_t>(corner)] =
                &VertexTable[listed.cornerIndex(listed.vertexCount - 1 - corner)];
        }
        copy.cornerCount = listed.vertexCount;
        copy.red = static_cast<int>(listed.red);
        copy.green = static_cast<int>(listed.green);
        copy.blue = static_cast<int>(listed.blue);
    }
    dropSelectedFaces();
    for (const Reversed& copy : flipped) {
        Face& face = FaceTable.append();
        face.takeCorners(std::span(copy.corners).first(static_cast<std::size_t>(copy.cornerCount)));
        face.storeColour(copy.red, copy.green, copy.blue);
    }
    // rebuild attaches each copy, adds its corners, applies its colour and computes its
    // normal, as the copy's own making would have done in the new mesh builder.
    rebuildMesh();
    clearVertexSelection();
    clearFaceSelection();
    requestViewsRedraw(RedrawAllViews);
    for (int i = 0; i < n; ++i)
        selectFace(FaceTable.count - 1 - i);
    requestViewsRedraw(RedrawOrthographicViews);
}

void newScene() {
    clearFaceSelection();
    clearVertexSelection();
    FaceTable.truncate(0);
    VertexTable.truncate(0);
    replaceMeshHolder();
}

void generateGrid() {
    constexpr int R = 15;
    constexpr int K = 15;
    constexpr int GridFaces = 2 * (R - 1) * (K - 1);
    if (VertexTable.count + R * K > MaxVertices || FaceTable.count + GridFaces > MaxFaces)
        return;
    clearVertexSelection();
    const int b = VertexTable.count;
    for (int i = 0; i < R; ++i)
        for (int j = 0; j < K; ++j)
            appendVertex(i - R / 2.0, 0, K / 2.0 - j);
    int r = b;
    for (int i = 0; i < R - 1; ++i) {
        for (int j = 0; j < K - 1; ++j) {
            const std::array first{r, r + K, r + 1};
            setVertexSelectionList(first);
            createFaceFromSelection();
            FaceTable[FaceTable.count - 1].setColour(33, 45, 88);
            const std::array second{r + K, r + K + 1, r + 1};
            setVertexSelectionList(second);
            createFaceFromSelection();
            FaceTable[FaceTable.count - 1].setColour(43, 112, 66);
            ++r;
        }
        ++r;
    }
    clearVertexSelection();
}

void invertSelection() {
    if (FaceSelection.count > 0) {
        std::vector<int> inverted;
        inverted.reserve(static_cast<std::size_t>(FaceTable.count));
        for (int i = 0; i < FaceTable.count; ++i)
            if (!FaceSelection.contains(i))
                inverted.push_back(i);
        clearFaceSelection();
        for (const int index : inverted)
            selectFace(index);
    }
    if (VertexSelection.count > 0) {
        const std::vector<bool> wasSelected(VertexSelection.listed.begin(),
                                            VertexSelection.listed.begin() + VertexTable.count);
        clearVertexSelection();
        for (int i = 0; i < VertexTable.count; ++i)
            if (!wasSelected[static_cast<std::size_t>(i)])
                toggleVertexSelection(i);
    }
}

void setSelectedFacesColour(int r, int g, int b) {
    for (int k = 0; k < FaceSelection.count; ++k)
        FaceTable[FaceSelection[k]].setColour(r, g, b);
}
