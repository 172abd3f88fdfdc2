// Inside the engine: the software renderer behind IDirect3DRMViewport::Render.
#pragma once

#include "platform/pixel_format.h"
#include "rm/internal.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

namespace rm {

// Red, green and blue bytes as a pixel value of the device's surface.
using platform::packPixel;

// A mesh builder's vertex as the face loop reads it, in 16 bytes: the clipping planes it is
// outside of and, only when it is inside all of them, its place on the device in sub-pixels
// (render.cpp's SubPixel to a pixel) and its depth.
struct ScreenVertex {
    std::int32_t x, y;
    float depth;
    std::uint32_t outside;
};

// A light in the camera's space: position and (unit) direction where they matter.
struct ViewLight {
    D3DRMLIGHTTYPE type;
    D3DVECTOR colour;
    D3DVECTOR position;
    D3DVECTOR direction;
};

// A corner on the device: sub-pixels (render.cpp's SubPixel to a pixel), and a depth growing
// with distance.
struct ScreenPoint {
    std::int32_t x, y;
    float depth;
};

struct RenderScratch {
    // Each vertex of the mesh being drawn in the camera's space (for cutting faces and
    // finding their centres) and on the device.
    std::vector<D3DVECTOR> camera;
    std::vector<ScreenVertex> screen;
    std::vector<ViewLight> lights;

    // What PrepareBands leaves for the bands: each polygon's corners from `first` in
    // `points` (and, at wireframe quality only, the flags of the edges that are the face's
    // own from `first` in `original`), its colour, its rows and its columns.
    // Its rows `top` to `bottom` and columns `left` to `right` hold every pixel it can
    // touch, so a band of other rows passes it by without looking at its triangles.
    struct Polygon {
        std::uint32_t first;
        std::uint32_t count;
        DWORD colour;
        std::int32_t top, bottom;
        std::int32_t left, right;
    };
    std::vector<Polygon> polygons;
    std::vector<ScreenPoint> points;
    std::vector<unsigned char> original;
    // The entries of `points` in use; the vector's size is only the room it has.
    std::size_t pointCount = 0;
    // The back buffer's memory and row pitch while it is locked for the bands.
    platform::BYTE* bandPixels = nullptr;
    int bandPitch = 0;

    // A picture of PrepareRedrawBands (`keeping`) and what the device keeps of the last one.
    // Each face's polygon rows (none when top > bottom) and colour in that picture, in the
    // order the faces are drawn.
    struct KeptFace {
        std::int32_t top, bottom, left, right;
        DWORD colour;
    };
    std::vector<KeptFace> keptFaces;
    bool keeping = false;
    // Set while preparing a picture drawn only where it differs from the last one: the
    // faces' changes are gathered, for each chunk of ChunkRows rows of the device, into the
    // columns `first` to `last` (none when first > last) of `changedColumns`, so that a
    // change along a slanted line of the picture is a staircase of small areas.
    bool tracking = false;
    // Tracking a picture of a single mesh, as the last one was: prepareChangedFaces.
    bool incremental = false;
    int meshesDrawn = 0;
    int keptMeshes = 0;
    static constexpr int ChunkRows = 8;
    struct Columns {
        std::int32_t first, last;
    };
    std::vector<Columns> changedColumns;
    // `area` (nothing when top > bottom) added to the changed areas of its chunks of rows.
    void noteChanged(const KeptFace& area) {
        if (area.top > area.bottom)
            return;
        const std::int32_t lastChunk = static_cast<std::int32_t>(changedColumns.size()) - 1;
        const std::int32_t to = std::min(area.bottom / ChunkRows, lastChunk);
        for (std::int32_t chunk = std::max(area.top, 0) / ChunkRows; chunk <= to; ++chunk) {
            Columns& columns = changedColumns[static_cast<std::size_t>(chunk)];
            columns.first = std::min(columns.first, area.left);
            columns.last = std::max(columns.last, area.right);
        }
    }
    // Whether `area` (not empty) meets a changed area.
    bool reachesChanged(const KeptFace& area) const {
        const std::int32_t lastChunk = static_cast<std::int32_t>(changedColumns.size()) - 1;
        const std::int32_t to = std::min(area.bottom / ChunkRows, lastChunk);
        for (std::int32_t chunk = std::max(area.top, 0) / ChunkRows; chunk <= to; ++chunk) {
            const Columns& columns = changedColumns[static_cast<std::size_t>(chunk)];
            if (columns.first <= area.right && columns.last >= area.left)
                return true;
        }
        return false;
    }
    // The picture is drawn whole: the bands draw every row of theirs and clear nothing.
    bool wholePicture = true;
    DWORD background = 0;
    const IDirect3DRMFrame* root = nullptr;
    std::uint64_t preparedAt = 0;
    // The rows the bands are to draw (the changed rows inside the viewport) and those drawn.
    int rowsToDraw = 0;
    std::atomic<int> rowsDrawn{0};
    // The last picture can be drawn over: it was complete, of `keptViewport`, `root` and
    // `background`, prepared at editClock `keptAt`, and the surface's write count was
    // `keptWrites` once it was done.
    bool kept = false;
    const IDirect3DRMViewport* keptViewport = nullptr;
    std::uint64_t keptAt = 0;
    std::uint64_t keptWrites = 0;
};

struct Renderer {
    Renderer(IDirect3DRMViewport& viewport, platform::BYTE* pixels, int pitch);
    void render(IDirect3DRMFrame* root);
    // render's work without the pixels: the polygons to draw, kept in the scratch.
    void prepare(IDirect3DRMFrame* root);
    // The prepared polygons drawn into the device rows `firstRow` to `lastRow` (inclusive,
    // inside the viewport).
    void drawBand(int firstRow, int lastRow);
    // The prepared polygons drawn over the last picture where it changed (the scratch's
    // changedColumns, already cleared) in the device rows `firstRow` to `lastRow`.
    void drawChangedBand(int firstRow, int lastRow);

private:
    struct ClipVertex {
        float x, y, z;
        bool edgeIsOriginal; // the edge from this corner to the next is one of the face's
    };

    void gatherLights(const IDirect3DRMFrame& frame, const D3DRMMATRIX4D& parentWorld);
    void drawVisuals(const IDirect3DRMFrame& frame, const D3DRMMATRIX4D& parentWorld);
    // Also brings the mesh's unit normals in the camera's space up to date, for the faces
    // it shades.
    void drawMesh(IDirect3DRMMeshBuilder& mesh, const D3DRMMATRIX4D& toCamera);
    // drawMesh's loop over the faces; `Keep` also records each face in the scratch's
    // keptFaces and, while tracking, gathers the rows of those that changed.
    template <bool Keep>
    void drawFaces(IDirect3DRMMeshBuilder& mesh, const D3DRMMATRIX4D& toCamera);
    // The face's kept unit normal (`entry`, of mesh.shadedNormals) in the camera's space
    // brought up to date when it is stale: older than the mesh's last change of transform
    // (`since`, its shadedSince) or than its normal's last change (`normalStamps`, its
    // normalStamps); `stamp` is the mesh's shadedStamp. Whether it was stale.
    static bool refreshShaded(IDirect3DRMMeshBuilder::ShadedNormal& entry,
                              const IDirect3DRMMeshBuilder& mesh, const IDirect3DRMFace& face,
                              const D3DRMMATRIX4D& toCamera, std::uint32_t since,
                              std::uint32_t stamp, const std::uint32_t* normalStamps);
    // Whether refreshShaded would work the entry out again.
    static bool shadedIsStale(const IDirect3DRMMeshBuilder::ShadedNormal& entry,
                              const IDirect3DRMFace& face, std::uint32_t since,
                              const std::uint32_t* normalStamps) {
        return entry.stamp < since ||
               entry.stamp < normalStamps[static_cast<std::size_t>(face.normalIndices[0])];
    }
    // drawFaces for a picture drawn over the last one of a single mesh whose faces are those
    // of the last picture: only the faces whose corners moved or whose normal turned are
    // looked at to gather the changed areas, then only the polygons reaching those areas
    // are kept for the bands.
    void prepareChangedFaces(IDirect3DRMMeshBuilder& mesh, const D3DRMMATRIX4D& toCamera);
    // Transform: every vertex of `mesh` into the camera's space with its outside code, and
    // its place on the device when it is inside every plane.
    void transformVertices(const IDirect3DRMMeshBuilder& mesh, const D3DRMMATRIX4D& toCamera);
    void transformVertex(const D3DVECTOR& vertex, const D3DRMMATRIX4D& toCamera, D3DVECTOR& camera,
                         ScreenVertex& screen) const;
    // Four vertices at once with the same operations as transformVertex, in the processor's
    // four-wide registers where it has them; the screen place and depth of a vertex outside
    // a plane are left undefined. `constants` are fourWide's of the same transform.
    struct FourWide;
    FourWide fourWide(const D3DRMMATRIX4D& toCamera) const;
    void transformFourVertices(const D3DVECTOR* vertices, const FourWide& constants,
                               D3DVECTOR* camera, ScreenVertex* screen) const;
    // The mesh's cornerTable, made again from its faces when a face or a corner was added
    // since it was made.
    static const std::int32_t* cornerTable(IDirect3DRMMeshBuilder& mesh);
    // Clip, project and cull: the polygon of a face of `corners` corners on the `vertices`
    // (indices, as in the mesh's cornerTable) cut to the view, its corners on the device
    // in `points` with the flags of the edges that are the face's own. Returns the number
    // of corners, 0 when nothing of the face's front is to be drawn. `Corners` is the
    // face's number of corners, or 0 for any number.
    // Inlined in the face loop, once for each number of corners faceCorners tells apart.
    template <int Corners>
#if defined(__GNUC__)
    __attribute__((always_inline))
#endif
    inline int
    frontCorners(const std::int32_t* vertices, int corners, ScreenPoint* points,
                 bool* edgeIsOriginal) const;
    // frontCorners with the loops of the common numbers of corners (4 and 8) unrolled: most
    // faces are left out there, outside the view or facing away.
#if defined(__GNUC__)
    __attribute__((always_inline))
#endif
    inline int
    faceCorners(const std::int32_t* vertices, int corners, ScreenPoint* points,
                bool* edgeIsOriginal) const;
    // The part of frontCorners for a face crossing the `planes`, apart so that the common
    // face, inside every plane, does not pay for its working memory.
    int cutAndProject(const std::int32_t* vertices, int corners, std::uint32_t planes,
                      ScreenPoint* points, bool* edgeIsOriginal) const;
    // Cuts the polygon of `count` corners in `first` by each plane named in `planes`,
    // working between `first` and `second`; `result` points at the one holding the cut
    // polygon, whose number of corners is returned.
    int clip(ClipVertex* first, ClipVertex* second, int count, std::uint32_t planes,
             const ClipVertex** result) const;
    // Cull: whether the projected polygon runs clockwise as seen, showing its front.
    static bool facesTheCamera(const ScreenPoint* points, int count);
    float planeDistance(int plane, float x, float y, float z) const;
    std::uint32_t outsideCode(float x, float y, float z) const;
    ScreenPoint project(float x, float y, float z) const;
    // The face's colour as lit, `normal` being its first corner's unit normal in the
    // camera's space (unused at wireframe quality).
    DWORD shade(const IDirect3DRMFace& face, D3DVECTOR normal) const;
    void drawPolygon(const ScreenPoint* points, const bool* edgeIsOriginal, int count,
                     DWORD colour);
    // A polygon's colour as its triangles are filled with it (fillColour's, for pixels of
    // `Bytes` bytes), worked out once for them all.
    struct FillColour;
    template <int Bytes>
    static FillColour fillColour(DWORD colour);
    // Inlined into drawPolygon's loop over a polygon's triangles: the call, and the work
    // the loop can hoist out of it, are a few percent of a small triangle's cost.
    template <int Bytes>
#if defined(__GNUC__)
    __attribute__((always_inline))
#endif
    inline void
    fillTriangle(const ScreenPoint& a, const ScreenPoint& b, const ScreenPoint& c,
                 const FillColour& fill);
    // fillTriangle past its box (x0 to x1, y0 down) and its depth plane, for a triangle too
    // large for its short path: draws its rows yFrom to y1 (not empty), `depthRow` being
    // the depth at (x0, yFrom) as stepped down from y0.
    template <int Bytes>
    void fillLarge(const ScreenPoint& a, const ScreenPoint& b, const ScreenPoint& c, int x0, int x1,
                   int y0, int yFrom, int y1, float depthX, float depthY, float depthRow,
                   DWORD colour);
    template <int Bytes>
    void drawLine(const ScreenPoint& a, const ScreenPoint& b, DWORD colour);

    IDirect3DRMViewport& viewport;
    IDirect3DRMDevice& device;
    RenderScratch& scratch;
    platform::BYTE* pixels;
    int pitch;
    // The device's depth buffer and width (also the buffer's row pitch), read with one
    // load each where a triangle is filled.
    float* depthBuffer;
    int deviceWidth;
    bool wireframe;
    bool perspective;
    // Pixels of the viewport, inclusive.
    int left, top, right, bottom;
    // The rows written, inclusive: the viewport's, or a band's. The triangles' boxes and
    // their depth steps are still worked out from the viewport's rows, so a band's pixels
    // get the same depths as in the whole picture.
    int firstRow, lastRow;
    // Set while preparing: drawPolygon keeps the polygon instead of drawing it.
    bool recording = false;
    // The next face's entry in the scratch's keptFaces.
    std::size_t faceSequence = 0;
    float centreX, centreY;
    float scale;        // pixels per unit at distance 1 (perspective) or per unit (orthographic)
    float sideX, sideY; // the side planes: |x| <= sideX z (perspective) or |x| <= sideX
    float depthA, depthB;
    D3DRMMATRIX4D view; // world to camera
    D3DVECTOR ambient{0, 0, 0};
};

} // namespace rm
