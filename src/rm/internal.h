// Shared inside the engine: the link between a mesh builder and its faces, and the
// matrix helpers.
#pragma once

#include "rm/d3drm.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace rm {

// One per mesh builder, held by it and by each face it made; `owner` becomes null when the
// mesh builder goes, so a face that outlives it refuses new corners instead of reading
// freed memory.
//
// The link also holds the faces' memory: blocks of places, each face built in one. A face
// keeps its place, and so its address, until its last Release; the blocks go with the link,
// that is once the mesh builder and every face it made are gone. Filling a mesh of 32,000
// faces thus takes 125 allocations instead of 32,000, and the renderer walks faces that lie
// next to each other in the order they were made.
struct MeshLink : platform::ReferenceCounted<MeshLink> {
    IDirect3DRMMeshBuilder* owner = nullptr;

    // A place for a new face: the last one given back, or the next unused one of the last
    // block. Null when a new block cannot be had.
    void* takeFacePlace();
    // `place` (from takeFacePlace, its face destroyed) may be handed out again.
    void giveBackFacePlace(void* place);

private:
    friend class platform::ReferenceCounted<MeshLink>;
    ~MeshLink() = default;

    static constexpr std::size_t FacesPerBlock = 256;
    union Place {
        Place* nextFree;
        alignas(IDirect3DRMFace) unsigned char bytes[sizeof(IDirect3DRMFace)];
    };
    std::vector<std::unique_ptr<Place[]>> blocks;
    std::size_t usedInLastBlock = FacesPerBlock;
    Place* freePlaces = nullptr;
};

// The engine's record of changes, for a device that keeps its last picture and draws again
// only the rows where faces changed (IDirect3DRMViewport::PrepareRedrawBands). `editClock`
// moves on at every change that can alter a picture; `lastStructuralEdit` is its reading at
// the last change other than a vertex's place (whose reading each mesh builder keeps per
// vertex) or a normal's direction (which alters nothing but the colours of faces, and those
// are compared): a frame's transform, tree, lights or background, vertices, normals or
// faces added, a face's corners or colour, a viewport's or a device's settings, and objects
// made or destroyed. Only the thread that changes the scene touches them, and never while a
// picture is being drawn.
inline std::uint64_t editClock = 0;
inline std::uint64_t lastStructuralEdit = 0;

inline void noteStructuralEdit() {
    lastStructuralEdit = ++editClock;
}

// a * b: the transform that applies a, then b.
D3DRMMATRIX4D multiply(const D3DRMMATRIX4D& a, const D3DRMMATRIX4D& b);

} // namespace rm
