// Shared inside the engine: the link between a mesh builder and its faces, and the
// matrix helpers.
#pragma once

#include "rm/d3drm.h"

namespace rm {

// One per mesh builder, held by it and by each face it made; `owner` becomes null when the
// mesh builder goes, so a face that outlives it refuses new corners instead of reading
// freed memory.
struct MeshLink : platform::ReferenceCounted<MeshLink> {
    IDirect3DRMMeshBuilder* owner = nullptr;
};

// a * b: the transform that applies a, then b.
D3DRMMATRIX4D multiply(const D3DRMMATRIX4D& a, const D3DRMMATRIX4D& b);

} // namespace rm
