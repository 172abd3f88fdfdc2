/*
 * Builds and edits the geometry the renderer draws: vertices, normals, and faces whose corners are
 * indices into those two arrays. CreateFace constructs a face in a place taken from the link,
 * corners are added through the face, and AddFace puts it in the mesh with a reference of the
 * mesh's own. Edits leave marks for the renderer: the edit clock, vertex and normal stamps, and
 * `faceLayout`, which tells it that its corner table is out of date. Vertices, and normals given
 * by index, must exist before the corners that name them.
 */
#include "rm/internal.h"

#include <algorithm>
#include <cassert>
#include <new>

namespace rm {

// Nothing is constructed here. With no place given back, faces 1 to 256 fill the first block and
// face 257 opens a second one at index 0.
void* MeshLink::takeFacePlace() {
    if (freePlaces != nullptr) {
        Place* const place = freePlaces;
        freePlaces = place->nextFree;
        return place;
    }
    if (usedInLastBlock == FacesPerBlock) {
        try {
            blocks.reserve(blocks.size() + 1);
            blocks.push_back(std::make_unique_for_overwrite<Place[]>(FacesPerBlock));
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        // Reached only once the block is stored. After a failure the count stays at FacesPerBlock,
        // so the next call tries for a block again.
        usedInLastBlock = 0;
    }
    return &blocks.back()[usedInLastBlock++];
}

void MeshLink::giveBackFacePlace(void* place) {
    Place* const given = static_cast<Place*>(place);
    // The list runs through the places themselves: this writes over the bytes where the face was.
    given->nextFree = freePlaces;
    freePlaces = given;
}

IDirect3DRMMeshBuilder::~IDirect3DRMMeshBuilder() {
    noteStructuralEdit();
    // Releases the references AddFace took. A face that dies here gives its place back to the
    // link, so the mesh's own reference to the link must last until after this loop.
    faces.forEachRun([](IDirect3DRMFace* const* run, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            run[i]->Release();
    });
    link->owner = nullptr;
    link->Release();
}

int IDirect3DRMMeshBuilder::AddVertex(D3DVALUE x, D3DVALUE y, D3DVALUE z) {
    noteStructuralEdit();
    vertices.push_back({x, y, z});
    return static_cast<int>(vertices.size()) - 1;
}

int IDirect3DRMMeshBuilder::AddNormal(D3DVALUE x, D3DVALUE y, D3DVALUE z) {
    noteStructuralEdit();
    normals.push_back({x, y, z});
    return static_cast<int>(normals.size()) - 1;
}

HRESULT IDirect3DRMMeshBuilder::SetVertex(DWORD index, D3DVALUE x, D3DVALUE y, D3DVALUE z) {
    if (index >= vertices.size())
        return D3DRMERR_BADVALUE;
    vertices[index] = {x, y, z};
    // Moves the clock without noting a structural edit, so the renderer can find the moved corners
    // by comparing stamps with the time of its kept picture.
    lastVertexEdit = ++editClock;
    // The renderer makes room for stamps while drawing, so a vertex added since then may have none
    // yet.
    if (index < vertexStamps.size())
        vertexStamps[index] = lastVertexEdit;
    return D3DRM_OK;
}

HRESULT IDirect3DRMMeshBuilder::SetNormal(DWORD index, D3DVALUE x, D3DVALUE y, D3DVALUE z) {
    if (index >= normals.size())
        return D3DRMERR_BADVALUE;
    normals[index] = {x, y, z};
    noteNormalChanged(index);
    return D3DRM_OK;
}

// A bad index is skipped and the rest are still set: with 3 normals, indices 0, 9, 1 change
// normals 0 and 1 and return D3DRMERR_BADVALUE.
HRESULT IDirect3DRMMeshBuilder::SetNormals(const int* indices, std::size_t count, D3DVALUE x,
                                           D3DVALUE y, D3DVALUE z) {
    HRESULT result = D3DRM_OK;
    for (std::size_t k = 0; k < count; ++k) {
        const auto index = static_cast<DWORD>(indices[k]);
        if (index >= normals.size()) {
            result = D3DRMERR_BADVALUE;
            continue;
        }
        normals[index] = {x, y, z};
        noteNormalChanged(index);
    }
    return result;
}

// 0 is also the stamp of entries the renderer has just made room for, so afterwards all entries
// look never shaded.
void IDirect3DRMMeshBuilder::restartShadedStamps() {
    // After four billion changes the stamps come round again: no old entry may match.
    for (ShadedNormal& entry : shadedNormals)
        entry.stamp = 0;
    std::fill(normalStamps.begin(), normalStamps.end(), 0);
    shadedStamp = 1;
    shadedSince = 1;
}

HRESULT IDirect3DRMMeshBuilder::CreateFace(IDirect3DRMFace** face) {
    if (face == nullptr)
        return D3DRMERR_BADVALUE;
    void* const place = link->takeFacePlace();
    if (place == nullptr) {
        *face = nullptr;
        return platform::E_OUTOFMEMORY;
    }
    *face = ::new (place) IDirect3DRMFace();
    (*face)->link = link;
    // The face's own reference, which keeps its block alive; the face's operator delete releases
    // it.
    link->AddRef();
    return D3DRM_OK;
}

HRESULT IDirect3DRMMeshBuilder::AddFace(IDirect3DRMFace* face) {
    noteStructuralEdit();
    // Refuses a face made by another mesh builder, and one already in this mesh, which would
    // otherwise be drawn and released twice.
    if (face == nullptr || face->link != link || face->added)
        return D3DRMERR_BADVALUE;
    try {
        faces.push_back(face);
    } catch (const std::bad_alloc&) {
        return platform::E_OUTOFMEMORY;
    }
    // Set only after the push succeeds, so a face refused for lack of memory can be added again.
    face->added = true;
    face->AddRef();
    ++faceLayout;
    return D3DRM_OK;
}

int IDirect3DRMMeshBuilder::GetVertexCount() const {
    return static_cast<int>(vertices.size());
}
int IDirect3DRMMeshBuilder::GetNormalCount() const {
    return static_cast<int>(normals.size());
}
int IDirect3DRMMeshBuilder::GetFaceCount() const {
    return static_cast<int>(faces.size());
}

D3DVECTOR IDirect3DRMMeshBuilder::vertex(int index) const {
    assert(index >= 0 && index < GetVertexCount());
    return vertices[static_cast<std::size_t>(index)];
}

D3DVECTOR IDirect3DRMMeshBuilder::normal(int index) const {
    assert(index >= 0 && index < GetNormalCount());
    return normals[static_cast<std::size_t>(index)];
}

// No reference is added for the caller, who must call AddRef to keep the face beyond the mesh's
// life.
IDirect3DRMFace* IDirect3DRMMeshBuilder::face(int index) const {
    assert(index >= 0 && index < GetFaceCount());
    return faces[static_cast<std::size_t>(index)];
}

// A destroying delete replaces the usual destructor call and freeing, so it must run the
// destructor itself.
void IDirect3DRMFace::operator delete(IDirect3DRMFace* face, std::destroying_delete_t) {
    noteStructuralEdit();
    // Read first: the face's fields are gone once it is destroyed.
    MeshLink* const link = face->link;
    face->~IDirect3DRMFace();
    link->giveBackFacePlace(face);
    // Last: this may free the block the place lies in.
    link->Release();
}

HRESULT IDirect3DRMFace::AddVertexAndNormalIndexed(DWORD vertex, DWORD normal) {
    noteStructuralEdit();
    IDirect3DRMMeshBuilder* owner = link->owner;
    // The arrays' sizes, not GetVertexCount and GetNormalCount, which position-independent
    // code (the build's, for Qt) calls instead of inlining: 256,000 calls for a loaded scene.
    if (owner == nullptr || corners >= MaxFaceCorners || vertex >= owner->vertices.size() ||
        normal >= owner->normals.size())
        return D3DRMERR_BADVALUE;
    vertexIndices[corners] = static_cast<std::int32_t>(vertex);
    normalIndices[corners] = static_cast<std::int32_t>(normal);
    ++corners;
    // The corner table holds corner counts and vertex indices, so a new corner outdates it.
    ++owner->faceLayout;
    return D3DRM_OK;
}

// Adds all the corners or none, each with a new normal of its own. With 10 normals present, 4
// corners get normals 10 to 13, which SetNormal can later turn separately.
HRESULT IDirect3DRMFace::AddVerticesWithNormal(const DWORD* vertices, std::size_t count, D3DVALUE x,
                                               D3DVALUE y, D3DVALUE z) {
    noteStructuralEdit();
    IDirect3DRMMeshBuilder* owner = link->owner;
    // Compared with the room left, as adding a huge `count` to `corners` could wrap round.
    if (owner == nullptr || count > static_cast<std::size_t>(MaxFaceCorners - corners))
        return D3DRMERR_BADVALUE;
    const std::size_t vertexCount = owner->vertices.size();
    // Told for all the corners at once, without a branch per corner.
    bool unknown = false;
    for (std::size_t k = 0; k < count; ++k)
        unknown |= vertices[k] >= vertexCount;
    if (unknown)
        return D3DRMERR_BADVALUE;
    // The normals are added together (as AddNormal adds each, without the call that
    // position-independent code makes of it), before their corners, which are then never
    // refused for them.
    const auto firstNormal = static_cast<std::int32_t>(owner->normals.size());
    owner->normals.append(count, {x, y, z});
    // The number of corners read and written once, not stepped through the face per corner.
    const std::size_t first = corners;
    for (std::size_t k = 0; k < count; ++k) {
        vertexIndices[first + k] = static_cast<std::int32_t>(vertices[k]);
        normalIndices[first + k] = firstNormal + static_cast<std::int32_t>(k);
    }
    corners = static_cast<std::uint8_t>(first + count);
    ++owner->faceLayout;
    return D3DRM_OK;
}

// Values are stored unclamped; the renderer clamps after lighting, so a red of 2 under light of
// 0.5 gives 255.
HRESULT IDirect3DRMFace::SetColorRGB(D3DVALUE red, D3DVALUE green, D3DVALUE blue) {
    noteStructuralEdit();
    faceColour = {red, green, blue};
    return D3DRM_OK;
}

int IDirect3DRMFace::GetVertexCount() const {
    return corners;
}

int IDirect3DRMFace::vertexIndex(int corner) const {
    assert(corner >= 0 && corner < corners);
    return vertexIndices[static_cast<std::size_t>(corner)];
}

int IDirect3DRMFace::normalIndex(int corner) const {
    assert(corner >= 0 && corner < corners);
    return normalIndices[static_cast<std::size_t>(corner)];
}

D3DVECTOR IDirect3DRMFace::colour() const {
    return faceColour;
}

D3DRMLIGHTTYPE IDirect3DRMLight::GetType() const {
    return type;
}

D3DVECTOR IDirect3DRMLight::colour() const {
    return lightColour;
}

} // namespace rm
