// The retained-mode engine: frames in a tree, mesh builders with their faces, lights,
// devices that render into a drawing surface's back buffer, and viewports.
//
// Conventions. The world is left-handed: x right, y up, z away from the viewer. Vectors
// are rows and transforms compose as v * M. A frame's transform is relative to its parent.
// A rotation of +theta about x turns +z towards -y; about y it turns +z towards +x.
//
// Objects are reference counted (platform::ReferenceCounted): every Create* and
// QueryInterface hands out one reference, AddRef adds one, Release drops one and frees the
// object at zero. A frame in
// the tree is also held by its parent, so a child stays in the scene after the caller's
// Release until DeleteChild takes it out. Results are HRESULTs, negative on failure.
#pragma once

#include "platform/ddraw.h"
#include "platform/reference_counted.h"
#include "platform/types.h"
#include "rm/block_array.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <vector>

namespace rm {

using platform::DWORD;
using platform::HDC;
using platform::HRESULT;
using platform::ULONG;
using platform::WORD;

using D3DVALUE = float;

// Whole degrees as the radians the program turns frames by: pi to ten digits, in double,
// passed on in single precision.
constexpr D3DVALUE degreesToRadians(int degrees) {
    return static_cast<D3DVALUE>(degrees * 3.141592654 * 2 / 360);
}
using D3DCOLOR = std::uint32_t; // 0xAARRGGBB

struct D3DVECTOR {
    D3DVALUE x = 0;
    D3DVALUE y = 0;
    D3DVALUE z = 0;
};

constexpr D3DCOLOR D3DRMCreateColorRGBA(int red, int green, int blue, int alpha) {
    return (static_cast<D3DCOLOR>(alpha & 255) << 24) | (static_cast<D3DCOLOR>(red & 255) << 16) |
           (static_cast<D3DCOLOR>(green & 255) << 8) | static_cast<D3DCOLOR>(blue & 255);
}

enum D3DRMCOMBINETYPE { D3DRMCOMBINE_REPLACE = 0, D3DRMCOMBINE_BEFORE = 1, D3DRMCOMBINE_AFTER = 2 };

enum D3DRMLIGHTTYPE {
    D3DRMLIGHT_AMBIENT = 0,
    D3DRMLIGHT_POINT = 1,
    D3DRMLIGHT_SPOT = 2,
    D3DRMLIGHT_DIRECTIONAL = 3,
    D3DRMLIGHT_PARALLELPOINT = 4
};

enum D3DRMPROJECTIONTYPE { D3DRMPROJECT_PERSPECTIVE = 0, D3DRMPROJECT_ORTHOGRAPHIC = 1 };

using D3DRMRENDERQUALITY = DWORD;
constexpr D3DRMRENDERQUALITY D3DRMRENDER_WIREFRAME = 64;
constexpr D3DRMRENDERQUALITY D3DRMRENDER_FLAT = 136;

struct IID {
    std::uint32_t value;
};
constexpr IID IID_IDirect3DRMWinDevice{0x0EB16E60u};

constexpr HRESULT D3DRM_OK = 0;
constexpr HRESULT D3DRMERR_BADVALUE = platform::E_INVALIDARG;
constexpr HRESULT D3DRMERR_BADOBJECT = static_cast<HRESULT>(0x88760310u);
constexpr HRESULT D3DRMERR_NOTFOUND = static_cast<HRESULT>(0x88760311u);
constexpr HRESULT D3DRMERR_NOTDONEYET = static_cast<HRESULT>(0x8876030Fu);

class IDirect3DRM;
class IDirect3DRMFrame;
class IDirect3DRMMeshBuilder;
class IDirect3DRMFace;
class IDirect3DRMLight;
class IDirect3DRMDevice;
class IDirect3DRMWinDevice;
class IDirect3DRMViewport;
struct MeshLink;
struct Renderer;

// A face keeps at most this many corners.
constexpr int MaxFaceCorners = 8;

// Row-vector 4 x 4 transform: a point p becomes (p, 1) * m.
struct D3DRMMATRIX4D {
    D3DVALUE m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};

HRESULT Direct3DRMCreate(IDirect3DRM** rm);

class IDirect3DRM : public platform::ReferenceCounted<IDirect3DRM> {
public:
    // A null parent gives a scene root; otherwise the new frame is a child of `parent`.
    HRESULT CreateFrame(IDirect3DRMFrame* parent, IDirect3DRMFrame** frame);
    HRESULT CreateMeshBuilder(IDirect3DRMMeshBuilder** meshBuilder);
    // Colour components 0 to 1.
    HRESULT CreateLightRGB(D3DRMLIGHTTYPE type, D3DVALUE red, D3DVALUE green, D3DVALUE blue,
                           IDirect3DRMLight** light);
    // A device that renders into `backSurface` (a back buffer of `directDraw`), in its
    // pixel layout (16 or 24 bits), with a depth buffer of its size made here once. Holds a
    // reference on the surface. D3DRMERR_BADVALUE for a missing or primary surface or
    // another depth; E_OUTOFMEMORY when the depth buffer cannot be had.
    HRESULT CreateDeviceFromSurface(const void* guid, platform::IDirectDraw* directDraw,
                                    platform::IDirectDrawSurface* backSurface,
                                    IDirect3DRMDevice** device);
    // A viewport over the area (x, y, width, height) of `device`, seen through `camera`;
    // it holds a reference on both. D3DRMERR_BADVALUE for a missing device or camera or an
    // empty area or one that leaves the device.
    HRESULT CreateViewport(IDirect3DRMDevice* device, IDirect3DRMFrame* camera, DWORD x, DWORD y,
                           DWORD width, DWORD height, IDirect3DRMViewport** viewport);

private:
    friend HRESULT Direct3DRMCreate(IDirect3DRM**);
    IDirect3DRM() = default;
};

class IDirect3DRMFrame : public platform::ReferenceCounted<IDirect3DRMFrame> {
public:
    // Takes `child` out of this frame's children (D3DRMERR_NOTFOUND when it is not one);
    // the frame drops its reference, so the child lives on only if someone else holds it.
    HRESULT DeleteChild(IDirect3DRMFrame* child);
    // The frame holds one reference on each visual and light; adding one it already has
    // changes nothing.
    HRESULT AddVisual(IDirect3DRMMeshBuilder* visual);
    // D3DRMERR_NOTFOUND when `visual` is not one of this frame's visuals.
    HRESULT DeleteVisual(IDirect3DRMMeshBuilder* visual);
    HRESULT AddLight(IDirect3DRMLight* light);
    // REPLACE sets the transform to the step; BEFORE applies the step first, in this
    // frame's own space (M = step * M); AFTER applies it after the existing transform, in
    // the parent's space (M = M * step), so successive turns are about the parent's axes.
    HRESULT AddTranslation(D3DRMCOMBINETYPE combine, D3DVALUE x, D3DVALUE y, D3DVALUE z);
    // Rotation by `theta` radians about the axis (x, y, z) through the origin;
    // D3DRMERR_BADVALUE, changing nothing, for a zero axis.
    HRESULT AddRotation(D3DRMCOMBINETYPE combine, D3DVALUE x, D3DVALUE y, D3DVALUE z,
                        D3DVALUE theta);
    HRESULT SetSceneBackground(D3DCOLOR colour);
    D3DCOLOR GetSceneBackground() const;

    IDirect3DRMFrame* parent() const;
    // This frame's transform relative to its parent, and relative to the world (its own
    // transform followed by its parent's, up to the root).
    const D3DRMMATRIX4D& transform() const;
    D3DRMMATRIX4D worldTransform() const;

private:
    friend class platform::ReferenceCounted<IDirect3DRMFrame>;
    friend class IDirect3DRM;
    friend struct Renderer;
    IDirect3DRMFrame() = default;
    ~IDirect3DRMFrame();
    void combine(D3DRMCOMBINETYPE combine, const D3DRMMATRIX4D& step);

    // Not a reference: a parent holds its children, never the other way round.
    IDirect3DRMFrame* parentFrame = nullptr;
    std::vector<IDirect3DRMFrame*> children;
    std::vector<IDirect3DRMMeshBuilder*> visuals;
    std::vector<IDirect3DRMLight*> lights;
    D3DRMMATRIX4D matrix;
    D3DCOLOR background = D3DRMCreateColorRGBA(0, 0, 0, 255);
};

class IDirect3DRMMeshBuilder : public platform::ReferenceCounted<IDirect3DRMMeshBuilder> {
public:
    // Vertices and normals are numbered from 0 in adding order; these return the new index.
    int AddVertex(D3DVALUE x, D3DVALUE y, D3DVALUE z);
    int AddNormal(D3DVALUE x, D3DVALUE y, D3DVALUE z);
    // D3DRMERR_BADVALUE for an index the mesh builder does not have.
    HRESULT SetVertex(DWORD index, D3DVALUE x, D3DVALUE y, D3DVALUE z);
    HRESULT SetNormal(DWORD index, D3DVALUE x, D3DVALUE y, D3DVALUE z);
    // SetNormal(indices[k], x, y, z) for k = 0 .. count - 1 in turn, with one call for a
    // face's corners: the same normals and the same state after. D3DRMERR_BADVALUE when any
    // index was refused (the others are set), D3DRM_OK otherwise.
    HRESULT SetNormals(const int* indices, std::size_t count, D3DVALUE x, D3DVALUE y, D3DVALUE z);
    // A new face belonging to this mesh builder, not yet among its faces. Its address stays
    // the same until its last Release. E_OUTOFMEMORY (and a null face) when no memory is
    // left for it.
    HRESULT CreateFace(IDirect3DRMFace** face);
    // Appends `face` (made by this mesh builder's CreateFace) to its faces; faces are
    // numbered in adding order. D3DRMERR_BADVALUE for a face made elsewhere or already
    // added; E_OUTOFMEMORY, changing nothing, when the list of faces cannot grow. The mesh
    // builder holds its faces; when it goes, a face still held elsewhere stays valid but has
    // no mesh builder any more.
    HRESULT AddFace(IDirect3DRMFace* face);

    int GetVertexCount() const;
    int GetNormalCount() const;
    int GetFaceCount() const;
    D3DVECTOR vertex(int index) const;
    D3DVECTOR normal(int index) const;
    IDirect3DRMFace* face(int index) const;

    // As if changes had been made until the renderer's stamp of this mesh builder's normals
    // reached `stamp` (at least 1), so that a test can bring the stamps round after four
    // billion changes without making them. The stamps of the entries kept are not touched.
    void advanceShadedStamp(std::uint32_t stamp) { shadedStamp = std::max(stamp, shadedStamp); }

private:
    friend class platform::ReferenceCounted<IDirect3DRMMeshBuilder>;
    friend class IDirect3DRM;
    friend class IDirect3DRMFace;
    friend struct Renderer;
    IDirect3DRMMeshBuilder() = default;
    ~IDirect3DRMMeshBuilder();

    // Blocks of 4,096 entries (48 KB, 32 KB for the faces): small enough for the heap to
    // hand the same memory to the next mesh builder, large enough to be walked like arrays.
    BlockArray<D3DVECTOR, 12> vertices;
    BlockArray<D3DVECTOR, 12> normals;
    // Each added face is held by one reference.
    BlockArray<IDirect3DRMFace*, 12> faces;
    // Shared with the faces made here, so a face outliving this mesh builder knows it.
    MeshLink* link = nullptr;

    // The renderer's memory of each face's first-corner normal turned into the camera's
    // space and made unit, in face order, so each face's unit normal is worked out once per
    // change instead of once per frame. An entry is good while its stamp is at least
    // `shadedSince` (set anew for another transform than `shadedFor`) and at least the stamp
    // of that normal's last change in `normalStamps`: a move that sets the normals of a
    // thousand faces leaves the other faces' entries good. `normalStamps` covers the normals
    // there were at the last frame; a normal added since is the first-corner normal of no
    // face drawn then (a face's first corner is there before the face is ever drawn and
    // never changes). Written only while rendering, which never runs alongside a change to
    // the mesh.
    struct ShadedNormal {
        D3DVECTOR normal;
        std::uint32_t stamp;
    };
    std::vector<ShadedNormal> shadedNormals;
    std::vector<std::uint32_t> normalStamps;
    D3DRMMATRIX4D shadedFor;
    std::uint32_t shadedStamp = 1;
    std::uint32_t shadedSince = 1;
    // Inline: SetNormal calls it for every corner of a loaded scene.
    void noteNormalChanged(DWORD index) {
        if (index < normalStamps.size()) {
            if (++shadedStamp == 0)
                restartShadedStamps();
            normalStamps[index] = shadedStamp;
        }
    }
    // Drops every entry at once.
    void forgetShadedNormals() {
        if (++shadedStamp == 0)
            restartShadedStamps();
        shadedSince = shadedStamp;
    }
    void restartShadedStamps();

    // For the devices that keep their last picture: the engine's editClock reading at each
    // vertex's last SetVertex (for the vertices there were at the last such picture, grown
    // by the renderer; a vertex added since is a structural change) and the latest of them.
    std::vector<std::uint64_t> vertexStamps;
    std::uint64_t lastVertexEdit = 0;

    // The renderer's copy of the faces' corners, in face order: each face's number of
    // corners, then its corners' vertex indices. The face loop reads these (20 bytes for a
    // quadrilateral, one after another) in place of each face's record, 96 bytes reached
    // through a pointer, which it then needs only for a face it draws. Good while
    // `cornerTableLayout` is `faceLayout`, which each face and each corner added moves on
    // (faces leave a mesh builder only with it).
    std::vector<std::int32_t> cornerTable;
    std::uint64_t faceLayout = 1;
    std::uint64_t cornerTableLayout = 0;
};

class IDirect3DRMFace : public platform::ReferenceCounted<IDirect3DRMFace> {
public:
    // Appends a corner. D3DRMERR_BADVALUE, changing nothing, for a vertex or normal index
    // that the face's mesh builder does not have (or when it has none any more), and for a
    // corner beyond MaxFaceCorners.
    HRESULT AddVertexAndNormalIndexed(DWORD vertex, DWORD normal);
    // For each of the `count` vertices in turn, the mesh builder's AddNormal(x, y, z) and
    // then AddVertexAndNormalIndexed(vertex, the new normal's index), in one call for a
    // face's corners: the same normals and corners as those calls. D3DRMERR_BADVALUE,
    // changing nothing, when any of those calls would refuse its corner.
    HRESULT AddVerticesWithNormal(const DWORD* vertices, std::size_t count, D3DVALUE x, D3DVALUE y,
                                  D3DVALUE z);
    // Components 0 to 1 (larger values are kept and saturate when lit).
    HRESULT SetColorRGB(D3DVALUE red, D3DVALUE green, D3DVALUE blue);

    int GetVertexCount() const;
    int vertexIndex(int corner) const;
    int normalIndex(int corner) const;
    D3DVECTOR colour() const;

private:
    friend class platform::ReferenceCounted<IDirect3DRMFace>;
    friend class IDirect3DRMMeshBuilder;
    friend struct MeshLink;
    friend struct Renderer;
    IDirect3DRMFace() = default;
    ~IDirect3DRMFace() = default;
    // A face lives in a block of its mesh builder's link (MeshLink), not on the heap of its
    // own: the last Release gives its place back there and drops the face's hold on the link.
    static void operator delete(IDirect3DRMFace* face, std::destroying_delete_t);

    MeshLink* link = nullptr;
    bool added = false;
    std::uint8_t corners = 0;
    // Indices fit 32 bits: the mesh builder never holds more than that many entries.
    std::array<std::int32_t, MaxFaceCorners> vertexIndices{};
    std::array<std::int32_t, MaxFaceCorners> normalIndices{};
    D3DVECTOR faceColour{1, 1, 1};
};

class IDirect3DRMLight : public platform::ReferenceCounted<IDirect3DRMLight> {
public:
    D3DRMLIGHTTYPE GetType() const;
    D3DVECTOR colour() const;

private:
    friend class IDirect3DRM;
    friend struct Renderer;
    IDirect3DRMLight() = default;

    D3DRMLIGHTTYPE type = D3DRMLIGHT_AMBIENT;
    D3DVECTOR lightColour{1, 1, 1};
};

// The window side of a device. A device renders into a memory back buffer that the
// program presents itself, so there is nothing to repaint or to activate: both succeed and
// do nothing. AddRef and Release count on the device it belongs to.
class IDirect3DRMWinDevice {
public:
    ULONG AddRef();
    ULONG Release();
    HRESULT HandlePaint(HDC dc);
    HRESULT HandleActivate(WORD state);

private:
    friend class IDirect3DRMDevice;
    IDirect3DRMWinDevice() = default;
    IDirect3DRMDevice* device = nullptr;
};

struct RenderScratch;

class IDirect3DRMDevice : public platform::ReferenceCounted<IDirect3DRMDevice> {
public:
    // D3DRMRENDER_WIREFRAME or D3DRMRENDER_FLAT (the default); D3DRMERR_BADVALUE, changing
    // nothing, for any other value.
    HRESULT SetQuality(D3DRMRENDERQUALITY quality);
    D3DRMRENDERQUALITY GetQuality() const;
    DWORD GetWidth() const;
    DWORD GetHeight() const;
    // Completes the frame rendered since the last Update in the back buffer. Render draws
    // every face whole before it returns, so nothing is ever left to finish here.
    HRESULT Update();
    // IID_IDirect3DRMWinDevice gives the window-device interface of this device, with one
    // more reference on the device; any other interface is E_NOINTERFACE.
    HRESULT QueryInterface(IID iid, void** object);

private:
    friend class platform::ReferenceCounted<IDirect3DRMDevice>;
    friend class IDirect3DRM;
    friend class IDirect3DRMWinDevice;
    friend class IDirect3DRMViewport;
    friend struct Renderer;
    IDirect3DRMDevice();
    ~IDirect3DRMDevice();

    platform::IDirectDrawSurface* surface = nullptr; // held by one reference
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    D3DRMRENDERQUALITY quality = D3DRMRENDER_FLAT;
    // One depth per pixel of the surface, smaller is nearer.
    std::vector<float> depth;
    IDirect3DRMWinDevice winDevice;
    // Working memory of the renderer, kept from frame to frame so drawing allocates nothing
    // once it has seen the largest mesh.
    RenderScratch* scratch = nullptr;
};

class IDirect3DRMViewport : public platform::ReferenceCounted<IDirect3DRMViewport> {
public:
    // Resets the depth buffer over the viewport and fills its area of the back buffer with
    // the background colour of the scene its camera belongs to (the root of the camera's
    // tree). Fails when the back buffer is locked.
    HRESULT Clear();
    // Draws the scene under `root` as the viewport's camera sees it: the camera looks along
    // its own +z with its +y up. Faces are one-sided (drawn when their corners run clockwise
    // as seen), cut at the front and back planes and at the viewport's sides, and depth
    // tested per pixel; two faces sharing an edge cover every pixel along it exactly once.
    // A face is drawn as a fan from its first corner; one with fewer than 3 corners is not
    // drawn. Fails when the back buffer is locked; draws nothing for a null root. Faces with a
    // corner that is not a finite point are left out.
    //
    // Lights hang on frames: a light's position is its frame's origin and its direction
    // the frame's +z, in the world. At flat quality each face has one colour: its own
    // times, per channel and clamped to 1, the sum of the ambient lights' colours, of each
    // directional light's colour times max(0, -N.D) and of each spot light's colour times
    // max(0, N.L) and its cone factor (1 up to 0.2 radians off its axis, falling linearly
    // to 0 at 0.25 radians), where N is the normal of the face's first corner turned into
    // the world, D the light's direction and L the unit vector from the face's centre (the
    // mean of its corners) to the spot. Wireframe quality draws the edges of the faces that
    // are seen from the front, in the face colour, unlit.
    HRESULT Render(IDirect3DRMFrame* root);
    // Render in two phases, for a caller that draws the picture's rows on several threads
    // at once; the pictures and depths are those of Render, byte for byte, whatever the
    // bands (each pixel sees the same depth tests and writes in the same order, as every
    // band draws every face cut to its rows).
    //
    // PrepareBands locks the back buffer and does on the calling thread everything of
    // Render that is not the pixels: the lights, the vertices' transforms, clipping,
    // culling and shading, which also brings the meshes' cached normals up to date. It
    // keeps the screen polygons in the device's working memory. It fails as Render does,
    // and then no band may be drawn; a null root prepares nothing to draw. Until
    // EndBands nothing may change the scene, the viewport or the device, nor call Render,
    // Clear or PrepareBands on a viewport of this device.
    HRESULT PrepareBands(IDirect3DRMFrame* root);
    // Draws the prepared polygons into the device rows from `top` up to, not including,
    // `bottom` (cut to the viewport; nothing when empty). Only reads what PrepareBands
    // made and writes only those rows of the back buffer and of the depth buffer, so
    // bands of rows that do not overlap may be drawn at the same time on different
    // threads. Assumes a successful PrepareBands and no EndBands since.
    void RenderBand(int top, int bottom);
    // Unlocks the back buffer PrepareBands locked, once every band is drawn;
    // D3DRMERR_BADVALUE when it holds no lock.
    HRESULT EndBands();
    // PrepareBands for a whole new picture over the last one: once the bands from `top` 0
    // to the device's height are drawn and EndBands is called, the back buffer and the
    // depths hold, byte for byte, what Clear, a colour fill of the whole back buffer with
    // `background` (a pixel value of the device's surface) and Render of `root` would
    // leave. The device keeps what it needs to draw the next such picture only where it
    // can differ: when the last picture of this device was one of these, of this viewport,
    // `root` and `background`, every band of it was drawn, nobody wrote the back buffer
    // since (its Lock and colour fills are counted) and Render, Clear or PrepareBands did
    // not run on it, and nothing changed in the engine since but vertices' places and
    // normals' directions, then the bands clear and draw only the areas of the faces whose
    // corners moved or whose colour changed, and of those that came into or went out of
    // sight, before and after (gathered per few rows into a span of columns); every other
    // pixel keeps its bytes, which are already those. Else this fills the back buffer and
    // resets the depths itself, on the calling thread, and every row is drawn. Drawn over
    // the last picture, a scene of one mesh has only its faces that may have changed looked
    // at and only the polygons reaching the changed areas prepared; a scene of several has
    // every face prepared again. Fails as PrepareBands does (and then the next picture is
    // drawn whole); the bands and EndBands are then as after PrepareBands.
    HRESULT PrepareRedrawBands(IDirect3DRMFrame* root, DWORD background);
    // PrepareRedrawBands, one band of every row and EndBands in one call, for a caller on one
    // thread: the same bytes. A picture that cannot be drawn over the last one is drawn as
    // Render draws it, without storing its polygons for bands, and can be drawn over next.
    HRESULT Redraw(IDirect3DRMFrame* root, DWORD background);
    // Perspective by default.
    HRESULT SetProjection(D3DRMPROJECTIONTYPE type);
    // The half-extent of the picture across the viewport's shorter side: at the front
    // plane in perspective, in world units in orthographic projection. Default 0.5;
    // D3DRMERR_BADVALUE for a value that is not positive.
    HRESULT SetField(D3DVALUE field);
    // Distances of the clipping planes along the camera's +z, defaults 1 and 100; the front
    // must stay positive and before the back, or D3DRMERR_BADVALUE and nothing changes.
    HRESULT SetFront(D3DVALUE front);
    HRESULT SetBack(D3DVALUE back);

private:
    friend class platform::ReferenceCounted<IDirect3DRMViewport>;
    friend class IDirect3DRM;
    friend struct Renderer;
    IDirect3DRMViewport() = default;
    ~IDirect3DRMViewport();
    // Whether the next picture of `root` on `background` may be drawn over the last one.
    bool drawsOverLast(const IDirect3DRMFrame* root, DWORD background) const;
    // The whole back buffer filled with `background` and the viewport's depths reset.
    HRESULT clearWhole(DWORD background);
    // Locks the device's back buffer: its pixel (0, 0) and row pitch; the Lock's failure.
    HRESULT lockSurface(platform::BYTE*& pixels, int& pitch);
    // The start of a picture of `root` on `background` that keeps each face's area and
    // colour: without `tracking` (which gathers the changed areas instead) the whole back
    // buffer cleared; the back buffer locked (its pixel (0, 0) and pitch). A failure of the
    // clear or the lock is returned, nothing locked and no picture kept.
    HRESULT startKeptPicture(const IDirect3DRMFrame* root, DWORD background, bool tracking,
                             platform::BYTE*& pixels, int& pitch);
    // Records the picture just drawn as one to draw over, if every row it had to draw is.
    void keepPicture();
    // Draws `root` (nothing when null) into the locked back buffer at `pixels` with `pitch`,
    // in one pass, and unlocks it.
    void renderLocked(IDirect3DRMFrame* root, platform::BYTE* pixels, int pitch);

    IDirect3DRMDevice* device = nullptr; // held by one reference
    IDirect3DRMFrame* camera = nullptr;  // held by one reference
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    D3DRMPROJECTIONTYPE projection = D3DRMPROJECT_PERSPECTIVE;
    D3DVALUE field = 0.5f;
    D3DVALUE front = 1;
    D3DVALUE back = 100;
};

} // namespace rm
