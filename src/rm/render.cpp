#include "rm/render.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

namespace rm {

namespace {

// Screen positions are kept in sixteenths of a pixel.
constexpr int SubPixelBits = 4;
constexpr int SubPixel = 1 << SubPixelBits;
constexpr int PlaneCount = 6;
enum : std::uint32_t {
    OutsideFront = 1,
    OutsideBack = 2,
    OutsideLeft = 4,
    OutsideRight = 8,
    OutsideBottom = 16,
    OutsideTop = 32,
    // A corner that is not a finite point: its faces are not drawn at all.
    Unusable = 64
};
// 1 / n for a face of n corners, as the division would give it, without its cost per face.
constexpr std::array<float, MaxFaceCorners + 1> cornerShare = [] {
    std::array<float, MaxFaceCorners + 1> shares{};
    for (int n = 1; n <= MaxFaceCorners; ++n)
        shares[static_cast<std::size_t>(n)] = 1.0f / static_cast<float>(n);
    return shares;
}();
// Full cone angles of the spot lights, in radians.
constexpr float SpotUmbra = 0.4f;
constexpr float SpotPenumbra = 0.5f;
// Cutting a polygon of up to 8 corners by six planes: a plane keeps the corners inside it
// and adds one per crossing edge, at most half as many corners again when the polygon is
// not convex, so 8 * 1.5^6 < 92 corners.
constexpr int MaxClipCorners = 96;

D3DRMMATRIX4D rigidInverse(const D3DRMMATRIX4D& m) {
    D3DRMMATRIX4D inverse;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            inverse.m[i][j] = m.m[j][i];
    for (int j = 0; j < 3; ++j)
        inverse.m[3][j] = -(m.m[3][0] * inverse.m[0][j] + m.m[3][1] * inverse.m[1][j] +
                            m.m[3][2] * inverse.m[2][j]);
    return inverse;
}

D3DVECTOR transformPoint(const D3DRMMATRIX4D& m, D3DVECTOR p) {
    return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
            p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
            p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]};
}

D3DVECTOR transformDirection(const D3DRMMATRIX4D& m, D3DVECTOR p) {
    return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0],
            p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1],
            p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2]};
}

float dot(D3DVECTOR a, D3DVECTOR b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

D3DVECTOR unit(D3DVECTOR v) {
    const float length = std::sqrt(dot(v, v));
    if (!(length > 0))
        return {0, 0, 0};
    return {v.x / length, v.y / length, v.z / length};
}

unsigned toByte(float value) {
    if (!(value > 0))
        return 0;
    if (value >= 1)
        return 255;
#if defined(__SSE2__)
    // What lrint does, rounding as the processor is set to, without the library call.
    return static_cast<unsigned>(_mm_cvtss_si32(_mm_set_ss(value * 255)));
#else
    return static_cast<unsigned>(std::lrint(value * 255));
#endif
}

template <int Bytes>
void writePixel(platform::BYTE* at, DWORD colour) {
    platform::storePixel<Bytes>(at, colour);
}

// The smaller and the larger of two numbers as bits: of std::min and std::max over a
// triangle's corners the compiler makes branches, and which corner is leftmost or
// topmost is a coin toss per triangle.
inline std::int32_t lesser(std::int32_t p, std::int32_t q) {
    return p ^ ((p ^ q) & -static_cast<std::int32_t>(q < p));
}
inline std::int32_t greater(std::int32_t p, std::int32_t q) {
    return p ^ ((p ^ q) & -static_cast<std::int32_t>(q > p));
}

// Rounded half away from zero; inline, where lrint would be a library call.
std::int32_t toSubPixels(float pixels) {
    // Corners are inside the viewport or within rounding of its sides; the clamp only keeps
    // the conversion defined whatever happens.
    const float scaled = std::clamp(pixels * SubPixel, -1.0e9f, 1.0e9f);
    return static_cast<std::int32_t>(scaled + std::copysign(0.5f, scaled));
}

// The pixel a sub-pixel position lies in: rounded down, also left of and above the device
// (an arithmetic shift is a floor division).
constexpr int pixelOf(std::int32_t subPixels) {
    return subPixels >> SubPixelBits;
}

// Corner i of an array of corners, or of an array of pointers to them.
template <class Corner>
inline const Corner& cornerAt(const Corner* corners, int i) {
    return corners[i];
}
template <class Corner>
inline const Corner& cornerAt(const Corner* const* corners, int i) {
    return *corners[i];
}

// The shoelace sum of x(i) y(i + 1) - x(i + 1) y(i), gathered as x(i) (y(i + 1) - y(i - 1)):
// the same integer with one product a corner.
template <class Corners>
inline std::int64_t doubleArea(Corners points, int count) {
    // Of four corners, the cross product of the diagonals: the same integer, two products
    // instead of four (every coordinate is within 2^30, so no product or difference of two
    // leaves 64 bits).
    if (count == 4) {
        const auto& a = cornerAt(points, 0);
        const auto& b = cornerAt(points, 1);
        const auto& c = cornerAt(points, 2);
        const auto& d = cornerAt(points, 3);
        return (std::int64_t{c.x} - a.x) * (std::int64_t{d.y} - b.y) -
               (std::int64_t{d.x} - b.x) * (std::int64_t{c.y} - a.y);
    }
    std::int64_t sum = 0;
    std::int64_t previousY = cornerAt(points, count - 1).y;
#pragma GCC unroll 8
    for (int i = 0; i < count; ++i) {
        const std::int64_t nextY = cornerAt(points, i + 1 < count ? i + 1 : 0).y;
        sum += cornerAt(points, i).x * (nextY - previousY);
        previousY = cornerAt(points, i).y;
    }
    return sum;
}

// The pixel rows and columns of a polygon's corners, one more each way: a line's last
// pixel, or a pixel centre half a pixel from a corner, is never further.
inline RenderScratch::KeptFace areaOf(const ScreenPoint* points, int count) {
    std::int32_t least = points[0].y;
    std::int32_t most = points[0].y;
    std::int32_t leftmost = points[0].x;
    std::int32_t rightmost = points[0].x;
    for (int k = 1; k < count; ++k) {
        least = std::min(least, points[k].y);
        most = std::max(most, points[k].y);
        leftmost = std::min(leftmost, points[k].x);
        rightmost = std::max(rightmost, points[k].x);
    }
    return {pixelOf(least) - 1, pixelOf(most) + 1, pixelOf(leftmost) - 1, pixelOf(rightmost) + 1,
            0};
}

// The sum of the camera's places of `count` corners with vertex `indices`, from 0 in the
// corners' order; `Corners` is `count` when it is known (0 when not).
template <int Corners>
inline D3DVECTOR cornerSum(const D3DVECTOR* camera, const std::int32_t* indices, int count) {
    D3DVECTOR sum{0, 0, 0};
    const int n = Corners != 0 ? Corners : count;
#pragma GCC unroll 8
    for (int k = 0; k < n; ++k) {
        const D3DVECTOR& v = camera[indices[k]];
        sum.x += v.x;
        sum.y += v.y;
        sum.z += v.z;
    }
    return sum;
}

} // namespace

Renderer::Renderer(IDirect3DRMViewport& target, platform::BYTE* memory, int rowPitch)
    : viewport(target), device(*target.device), scratch(*target.device->scratch), pixels(memory),
      pitch(rowPitch), depthBuffer(target.device->depth.data()), deviceWidth(target.device->width) {
    wireframe = device.quality == D3DRMRENDER_WIREFRAME;
    perspective = viewport.projection == D3DRMPROJECT_PERSPECTIVE;
    left = viewport.x;
    top = viewport.y;
    right = viewport.x + viewport.width - 1;
    bottom = viewport.y + viewport.height - 1;
    firstRow = top;
    lastRow = bottom;
    centreX = static_cast<float>(viewport.x) + static_cast<float>(viewport.width) / 2;
    centreY = static_cast<float>(viewport.y) + static_cast<float>(viewport.height) / 2;
    const float half = static_cast<float>(std::min(viewport.width, viewport.height)) / 2;
    const float front = viewport.front;
    const float back = viewport.back;
    if (perspective) {
        scale = front * half / viewport.field;
        depthA = back / (back - front);
        depthB = depthA * front;
    } else {
        scale = half / viewport.field;
        depthA = 1 / (back - front);
        depthB = front / (back - front);
    }
    sideX = static_cast<float>(viewport.width) / 2 / scale;
    sideY = static_cast<float>(viewport.height) / 2 / scale;
    view = rigidInverse(viewport.camera->worldTransform());
}

float Renderer::planeDistance(int plane, float x, float y, float z) const {
    const float reachX = perspective ? sideX * z : sideX;
    const float reachY = perspective ? sideY * z : sideY;
    switch (plane) {
    case 0:
        return z - viewport.front;
    case 1:
        return viewport.back - z;
    case 2:
        return x + reachX;
    case 3:
        return reachX - x;
    case 4:
        return y + reachY;
    default:
        return reachY - y;
    }
}

inline std::uint32_t Renderer::outsideCode(float x, float y, float z) const {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
        return Unusable;
    const float reachX = perspective ? sideX * z : sideX;
    const float reachY = perspective ? sideY * z : sideY;
    // The same comparisons as planeDistance, so a corner's code and its cut agree.
    return (z - viewport.front < 0 ? OutsideFront : 0u) |
           (viewport.back - z < 0 ? OutsideBack : 0u) | (x + reachX < 0 ? OutsideLeft : 0u) |
           (reachX - x < 0 ? OutsideRight : 0u) | (y + reachY < 0 ? OutsideBottom : 0u) |
           (reachY - y < 0 ? OutsideTop : 0u);
}

inline ScreenPoint Renderer::project(float x, float y, float z) const {
    float px, py, depth;
    if (perspective) {
        const float inverse = 1 / std::max(z, viewport.front * 0.5f);
        px = centreX + x * scale * inverse;
        py = centreY - y * scale * inverse;
        depth = depthA - depthB * inverse;
    } else {
        px = centreX + x * scale;
        py = centreY - y * scale;
        depth = z * depthA - depthB;
    }
    return {toSubPixels(px), toSubPixels(py), depth};
}

void Renderer::render(IDirect3DRMFrame* root) {
    const IDirect3DRMFrame* above = root->parent();
    const D3DRMMATRIX4D base = above != nullptr ? above->worldTransform() : D3DRMMATRIX4D{};
    scratch.lights.clear();
    ambient = {0, 0, 0};
    gatherLights(*root, base);
    drawVisuals(*root, base);
}

void Renderer::prepare(IDirect3DRMFrame* root) {
    faceSequence = 0;
    scratch.polygons.clear();
    scratch.pointCount = 0;
    scratch.original.clear();
    recording = true;
    render(root);
    recording = false;
}

void Renderer::drawBand(int fromRow, int toRow) {
    firstRow = fromRow;
    lastRow = toRow;
    const ScreenPoint* points = scratch.points.data();
    const unsigned char* original = scratch.original.data();
    bool edges[MaxClipCorners];
    for (const RenderScratch::Polygon& polygon : scratch.polygons) {
        if (polygon.bottom < fromRow || polygon.top > toRow)
            continue;
        const int count = static_cast<int>(polygon.count);
        if (wireframe)
            for (int k = 0; k < count; ++k)
                edges[k] = original[polygon.first + static_cast<std::uint32_t>(k)] != 0;
        drawPolygon(points + polygon.first, edges, count, polygon.colour);
    }
}

void Renderer::drawChangedBand(int fromRow, int toRow) {
    const ScreenPoint* points = scratch.points.data();
    const unsigned char* original = scratch.original.data();
    const RenderScratch::Columns* changed = scratch.changedColumns.data();
    constexpr int Chunk = RenderScratch::ChunkRows;
    bool edges[MaxClipCorners];
    // Each polygon in the rows of each changed area it reaches, in the polygons' order: an
    // area's pixels see the same faces in the same order as in the whole picture. Its
    // triangles are not cut to the area's columns, as nothing outside the changed areas can
    // be written: a pixel there is covered only by faces that did not change, which it has
    // seen at the same depths in the last picture, and a pixel is written only for a depth
    // strictly nearer than the one it holds, the least of those.
    for (const RenderScratch::Polygon& polygon : scratch.polygons) {
        if (polygon.bottom < fromRow || polygon.top > toRow)
            continue;
        const int from = std::max(polygon.top, fromRow);
        const int to = std::min(polygon.bottom, toRow);
        bool edgesRead = false;
        for (int chunk = from / Chunk; chunk <= to / Chunk; ++chunk) {
            const RenderScratch::Columns area = changed[chunk];
            if (area.first > area.last || polygon.right < area.first || polygon.left > area.last)
                continue;
            const int count = static_cast<int>(polygon.count);
            if (wireframe && !edgesRead) {
                for (int k = 0; k < count; ++k)
                    edges[k] = original[polygon.first + static_cast<std::uint32_t>(k)] != 0;
                edgesRead = true;
            }
            firstRow = std::max(chunk * Chunk, fromRow);
            lastRow = std::min(chunk * Chunk + Chunk - 1, toRow);
            drawPolygon(points + polygon.first, edges, count, polygon.colour);
        }
    }
}

void Renderer::gatherLights(const IDirect3DRMFrame& frame, const D3DRMMATRIX4D& parentWorld) {
    const D3DRMMATRIX4D world = multiply(frame.matrix, parentWorld);
    for (const IDirect3DRMLight* light : frame.lights) {
        if (light->type == D3DRMLIGHT_AMBIENT) {
            ambient.x += light->lightColour.x;
            ambient.y += light->lightColour.y;
            ambient.z += light->lightColour.z;
            continue;
        }
        const D3DRMMATRIX4D toCamera = multiply(world, view);
        ViewLight placed;
        placed.type = light->type;
        placed.colour = light->lightColour;
        placed.position = {toCamera.m[3][0], toCamera.m[3][1], toCamera.m[3][2]};
        placed.direction = unit({toCamera.m[2][0], toCamera.m[2][1], toCamera.m[2][2]});
        scratch.lights.push_back(placed);
    }
    for (const IDirect3DRMFrame* child : frame.children)
        gatherLights(*child, world);
}

void Renderer::drawVisuals(const IDirect3DRMFrame& frame, const D3DRMMATRIX4D& parentWorld) {
    const D3DRMMATRIX4D world = multiply(frame.matrix, parentWorld);
    if (!frame.visuals.empty()) {
        const D3DRMMATRIX4D toCamera = multiply(world, view);
        for (IDirect3DRMMeshBuilder* mesh : frame.visuals)
            drawMesh(*mesh, toCamera);
    }
    for (const IDirect3DRMFrame* child : frame.children)
        drawVisuals(*child, world);
}

inline bool Renderer::refreshShaded(IDirect3DRMMeshBuilder::ShadedNormal& entry,
                                    const IDirect3DRMMeshBuilder& mesh, const IDirect3DRMFace& face,
                                    const D3DRMMATRIX4D& toCamera, std::uint32_t since,
                                    std::uint32_t stamp, const std::uint32_t* normalStamps) {
    if (!shadedIsStale(entry, face, since, normalStamps))
        return false;
    const auto normal = static_cast<std::size_t>(face.normalIndices[0]);
    entry.normal = unit(transformDirection(toCamera, mesh.normals[normal]));
    entry.stamp = stamp;
    return true;
}

namespace {

// One face's entry of a mesh's cornerTable, read at `at`, which moves on to the next face's.
struct FaceEntry {
    int corners;
    const std::int32_t* vertices;
};
inline FaceEntry nextFace(const std::int32_t*& at) {
    const FaceEntry entry{at[0], at + 1};
    at = entry.vertices + entry.corners;
    return entry;
}

} // namespace

const std::int32_t* Renderer::cornerTable(IDirect3DRMMeshBuilder& mesh) {
    if (mesh.cornerTableLayout != mesh.faceLayout) {
        // Counted first and the old table let go before the new one is had: grown as it is
        // filled, or made beside the old one, it would be held twice at once.
        std::size_t size = 0;
        mesh.faces.forEachRun([&](IDirect3DRMFace* const* run, std::size_t n) {
            for (std::size_t i = 0; i < n; ++i)
                size += 1 + run[i]->corners;
        });
        std::vector<std::int32_t>& table = mesh.cornerTable;
        table = std::vector<std::int32_t>();
        table.resize(size);
        std::int32_t* entry = table.data();
        mesh.faces.forEachRun([&](IDirect3DRMFace* const* run, std::size_t n) {
            for (std::size_t i = 0; i < n; ++i) {
                const IDirect3DRMFace& face = *run[i];
                *entry++ = face.corners;
                entry = std::copy_n(face.vertexIndices.begin(), face.corners, entry);
            }
        });
        mesh.cornerTableLayout = mesh.faceLayout;
    }
    return mesh.cornerTable.data();
}

inline int Renderer::faceCorners(const std::int32_t* vertices, int corners, ScreenPoint* points,
                                 bool* edgeIsOriginal) const {
    switch (corners) {
    case 4:
        return frontCorners<4>(vertices, 4, points, edgeIsOriginal);
    case 8:
        return frontCorners<8>(vertices, 8, points, edgeIsOriginal);
    default:
        return frontCorners<0>(vertices, corners, points, edgeIsOriginal);
    }
}

// The stages of a mesh's picture: transform every vertex into the camera's space (and
// project those inside the view once), then for each face clip it to the view, project
// its corners, cull it when it faces away, shade it and fill it.
void Renderer::drawMesh(IDirect3DRMMeshBuilder& mesh, const D3DRMMATRIX4D& toCamera) {
    transformVertices(mesh, toCamera);
    // Compared bit for bit: the same bits give the same normals.
    if (std::memcmp(&mesh.shadedFor, &toCamera, sizeof toCamera) != 0) {
        mesh.shadedFor = toCamera;
        mesh.forgetShadedNormals();
    }
    if (mesh.shadedNormals.size() < mesh.faces.size())
        mesh.shadedNormals.resize(mesh.faces.size(), {{0, 0, 0}, 0});
    if (mesh.normalStamps.size() < mesh.normals.size())
        mesh.normalStamps.resize(mesh.normals.size(), 0);
    if (recording) {
        // Room for every face as an octagon at once: growing by steps would copy what is
        // stored and hold both copies for a while, megabytes at the peak of the process.
        const std::size_t faces = mesh.faces.size();
        if (scratch.points.size() < scratch.pointCount + faces * MaxFaceCorners)
            scratch.points.resize(scratch.pointCount + faces * MaxFaceCorners);
        scratch.polygons.reserve(scratch.polygons.size() + faces);
    }
    ++scratch.meshesDrawn;
    if (scratch.incremental)
        prepareChangedFaces(mesh, toCamera);
    else if (scratch.keeping)
        drawFaces<true>(mesh, toCamera);
    else
        drawFaces<false>(mesh, toCamera);
}

void Renderer::prepareChangedFaces(IDirect3DRMMeshBuilder& mesh, const D3DRMMATRIX4D& toCamera) {
    IDirect3DRMMeshBuilder::ShadedNormal* const shaded = mesh.shadedNormals.data();
    const std::uint32_t* const normalStamps = mesh.normalStamps.data();
    const std::uint32_t stamp = mesh.shadedStamp;
    const std::uint32_t since = mesh.shadedSince;
    // The scene has not changed but for places and directions: the faces are those of the
    // last picture, with their entries.
    const std::size_t faceCount = mesh.faces.size();
    assert(scratch.keptFaces.size() >= faceSequence + faceCount &&
           mesh.vertexStamps.size() >= mesh.vertices.size());
    RenderScratch::KeptFace* const kept = scratch.keptFaces.data() + faceSequence;
    faceSequence += faceCount;
    const std::uint64_t* const vertexStamps = mesh.vertexStamps.data();
    const std::uint64_t keptAt = scratch.keptAt;
    const bool anyMoved = mesh.lastVertexEdit > keptAt;
    ScreenPoint points[MaxClipCorners];
    bool original[MaxClipCorners];
    // First the faces that may have changed: a corner moved, or, for a face drawn last time,
    // its normal turned. Their areas before and after make the changed areas, and their
    // entries become this picture's.
    const std::int32_t* const table = cornerTable(mesh);
    const std::int32_t* entry = table;
    std::size_t index = 0;
    mesh.faces.forEachRun([&](IDirect3DRMFace* const* run, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i, ++index) {
            const IDirect3DRMFace& face = *run[i];
            const auto [corners, vertices] = nextFace(entry);
            RenderScratch::KeptFace& last = kept[index];
            bool moved = false;
            if (anyMoved)
                for (int k = 0; k < corners && !moved; ++k)
                    moved = vertexStamps[vertices[k]] > keptAt;
            bool turned = false;
            if (!moved && !wireframe && last.top <= last.bottom)
                turned = shadedIsStale(shaded[index], face, since, normalStamps);
            if (!moved && !turned)
                continue;
            const int count = faceCorners(vertices, corners, points, original);
            if (count == 0) {
                scratch.noteChanged(last);
                last.top = 1;
                last.bottom = 0;
                continue;
            }
            if (!wireframe)
                refreshShaded(shaded[index], mesh, face, toCamera, since, stamp, normalStamps);
            RenderScratch::KeptFace now = areaOf(points, count);
            now.colour = shade(face, shaded[index].normal);
            if (moved || last.top > last.bottom || last.colour != now.colour) {
                scratch.noteChanged(last);
                scratch.noteChanged(now);
            }
            last = now;
        }
    });
    // Then, in the faces' order, the polygons that reach a changed area, the only ones the
    // bands draw; an unchanged face's are those of the last picture, in its colour.
    entry = table;
    for (index = 0; index < faceCount; ++index) {
        const auto [corners, vertices] = nextFace(entry);
        const RenderScratch::KeptFace& area = kept[index];
        if (area.top > area.bottom)
            continue;
        if (!scratch.reachesChanged(area))
            continue;
        const int count = faceCorners(vertices, corners, points, original);
        // The same places as when the area was taken: the same polygon.
        assert(count > 0);
        drawPolygon(points, original, count, area.colour);
    }
}

template <bool Keep>
void Renderer::drawFaces(IDirect3DRMMeshBuilder& mesh, const D3DRMMATRIX4D& toCamera) {
    IDirect3DRMMeshBuilder::ShadedNormal* shaded = mesh.shadedNormals.data();
    const std::uint32_t* const normalStamps = mesh.normalStamps.data();
    const std::uint32_t stamp = mesh.shadedStamp;
    const std::uint32_t since = mesh.shadedSince;
    ScreenPoint points[MaxClipCorners];
    bool original[MaxClipCorners];
    RenderScratch::KeptFace* kept = nullptr;
    const std::uint64_t* vertexStamps = nullptr;
    bool tracking = false;
    bool anyMoved = false;
    if constexpr (Keep) {
        // A face drawn for the first time has no rows yet: all of its new ones change.
        const std::size_t end = faceSequence + mesh.faces.size();
        if (scratch.keptFaces.size() < end)
            scratch.keptFaces.resize(end, {1, 0, 1, 0, 0});
        kept = scratch.keptFaces.data() + faceSequence;
        faceSequence = end;
        if (mesh.vertexStamps.size() < mesh.vertices.size())
            mesh.vertexStamps.resize(mesh.vertices.size(), 0);
        vertexStamps = mesh.vertexStamps.data();
        tracking = scratch.tracking;
        anyMoved = tracking && mesh.lastVertexEdit > scratch.keptAt;
    }
    const std::uint64_t keptAt = scratch.keptAt;
    const std::int32_t* entry = cornerTable(mesh);
    mesh.faces.forEachRun([&](IDirect3DRMFace* const* run, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i, ++shaded) {
            const IDirect3DRMFace& face = *run[i];
            const auto [corners, vertices] = nextFace(entry);
            const int count = faceCorners(vertices, corners, points, original);
            if (count == 0) {
                if constexpr (Keep) {
                    RenderScratch::KeptFace& last = *kept++;
                    if (last.top <= last.bottom) {
                        if (tracking)
                            scratch.noteChanged(last);
                        last.top = 1;
                        last.bottom = 0;
                    }
                }
                continue;
            }
            if (!wireframe)
                refreshShaded(*shaded, mesh, face, toCamera, since, stamp, normalStamps);
            const DWORD colour = shade(face, shaded->normal);
            drawPolygon(points, original, count, colour);
            if constexpr (Keep) {
                // Faces whose corners did not move keep their polygon: the same places
                // give the same cut, corners and rows.
                RenderScratch::KeptFace now = areaOf(points, count);
                now.colour = colour;
                RenderScratch::KeptFace& last = *kept++;
                if (tracking) {
                    bool moved = last.top > last.bottom || last.colour != colour;
                    if (!moved && anyMoved)
                        for (int k = 0; k < corners && !moved; ++k)
                            moved = vertexStamps[vertices[k]] > keptAt;
                    if (moved) {
                        scratch.noteChanged(last);
                        scratch.noteChanged(now);
                    }
                }
                last = now;
            }
        }
    });
}

inline void Renderer::transformVertex(const D3DVECTOR& vertex, const D3DRMMATRIX4D& toCamera,
                                      D3DVECTOR& camera, ScreenVertex& screen) const {
    const D3DVECTOR p = transformPoint(toCamera, vertex);
    camera = p;
    screen.outside = outsideCode(p.x, p.y, p.z);
    if (screen.outside == 0) {
        const ScreenPoint s = project(p.x, p.y, p.z);
        screen.x = s.x;
        screen.y = s.y;
        screen.depth = s.depth;
    }
}

#if defined(__SSE2__)
// Loaded once per mesh: in the loop, the stores of the results could for all the compiler
// knows change the matrix and the viewport, and it would load them again for every four.
struct Renderer::FourWide {
    __m128 m[4][3];
    __m128 sideX, sideY, front, back, halfFront, centreX, centreY, scale, depthA, depthB;
};

Renderer::FourWide Renderer::fourWide(const D3DRMMATRIX4D& toCamera) const {
    FourWide c;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            c.m[i][j] = _mm_set1_ps(toCamera.m[i][j]);
    c.sideX = _mm_set1_ps(sideX);
    c.sideY = _mm_set1_ps(sideY);
    c.front = _mm_set1_ps(viewport.front);
    c.back = _mm_set1_ps(viewport.back);
    c.halfFront = _mm_set1_ps(viewport.front * 0.5f);
    c.centreX = _mm_set1_ps(centreX);
    c.centreY = _mm_set1_ps(centreY);
    c.scale = _mm_set1_ps(scale);
    c.depthA = _mm_set1_ps(depthA);
    c.depthB = _mm_set1_ps(depthB);
    return c;
}

// Each step is the one transformPoint, outsideCode, project and toSubPixels take, in the
// same order, and SSE arithmetic rounds as the scalar one does: the results are the same
// bits.
// Inlined in the vertex loop, which then loads the constants and the projection once.
[[gnu::always_inline]] inline void Renderer::transformFourVertices(const D3DVECTOR* vertices,
                                                                   const FourWide& c,
                                                                   D3DVECTOR* camera,
                                                                   ScreenVertex* screen) const {
    // The four vertices are twelve floats one after another: three loads and five shuffles
    // instead of twelve loads put together one by one.
    static_assert(sizeof(D3DVECTOR) == 3 * sizeof(float));
    const float* coordinates = reinterpret_cast<const float*>(vertices);
    const __m128 v0 = _mm_loadu_ps(coordinates);                         // x0 y0 z0 x1
    const __m128 v1 = _mm_loadu_ps(coordinates + 4);                     // y1 z1 x2 y2
    const __m128 v2 = _mm_loadu_ps(coordinates + 8);                     // z2 x3 y3 z3
    const __m128 high = _mm_shuffle_ps(v1, v2, _MM_SHUFFLE(2, 1, 3, 2)); // x2 y2 x3 y3
    const __m128 low = _mm_shuffle_ps(v0, v1, _MM_SHUFFLE(1, 0, 2, 1));  // y0 z0 y1 z1
    const __m128 x = _mm_shuffle_ps(v0, high, _MM_SHUFFLE(2, 0, 3, 0));
    const __m128 y = _mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 2, 0));
    const __m128 z = _mm_shuffle_ps(low, v2, _MM_SHUFFLE(3, 0, 3, 1));
    const auto column = [&](int j) {
        return _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(x, c.m[0][j]), _mm_mul_ps(y, c.m[1][j])),
                                     _mm_mul_ps(z, c.m[2][j])),
                          c.m[3][j]);
    };
    const __m128 px = column(0);
    const __m128 py = column(1);
    const __m128 pz = column(2);
    // The four places as twelve floats one after another, in three stores.
    const __m128 xyLow = _mm_unpacklo_ps(px, py);  // x0 y0 x1 y1
    const __m128 xyHigh = _mm_unpackhi_ps(px, py); // x2 y2 x3 y3
    const __m128 zxLow = _mm_unpacklo_ps(pz, px);  // z0 x0 z1 x1
    const __m128 yzLow = _mm_unpacklo_ps(py, pz);  // y0 z0 y1 z1
    const __m128 zxHigh = _mm_unpackhi_ps(pz, px); // z2 x2 z3 x3
    const __m128 yzHigh = _mm_unpackhi_ps(py, pz); // y2 z2 y3 z3
    float* places = reinterpret_cast<float*>(camera);
    _mm_storeu_ps(places, _mm_shuffle_ps(xyLow, zxLow, _MM_SHUFFLE(3, 0, 1, 0)));
    _mm_storeu_ps(places + 4, _mm_shuffle_ps(yzLow, xyHigh, _MM_SHUFFLE(1, 0, 3, 2)));
    _mm_storeu_ps(places + 8, _mm_shuffle_ps(zxHigh, yzHigh, _MM_SHUFFLE(3, 2, 3, 0)));

    const __m128 zero = _mm_setzero_ps();
    // v - v is 0 exactly for a finite v, NaN for an infinite or NaN one.
    const __m128 finite = _mm_and_ps(
        _mm_and_ps(_mm_cmpeq_ps(_mm_sub_ps(px, px), zero), _mm_cmpeq_ps(_mm_sub_ps(py, py), zero)),
        _mm_cmpeq_ps(_mm_sub_ps(pz, pz), zero));
    const __m128 reachX = perspective ? _mm_mul_ps(c.sideX, pz) : c.sideX;
    const __m128 reachY = perspective ? _mm_mul_ps(c.sideY, pz) : c.sideY;
    const auto below = [&](__m128 value, std::uint32_t plane) {
        return _mm_and_si128(_mm_castps_si128(_mm_cmplt_ps(value, zero)),
                             _mm_set1_epi32(static_cast<int>(plane)));
    };
    const __m128i planes =
        _mm_or_si128(_mm_or_si128(_mm_or_si128(below(_mm_sub_ps(pz, c.front), OutsideFront),
                                               below(_mm_sub_ps(c.back, pz), OutsideBack)),
                                  _mm_or_si128(below(_mm_add_ps(px, reachX), OutsideLeft),
                                               below(_mm_sub_ps(reachX, px), OutsideRight))),
                     _mm_or_si128(below(_mm_add_ps(py, reachY), OutsideBottom),
                                  below(_mm_sub_ps(reachY, py), OutsideTop)));
    const __m128i finiteBits = _mm_castps_si128(finite);
    const __m128i outside =
        _mm_or_si128(_mm_and_si128(finiteBits, planes),
                     _mm_andnot_si128(finiteBits, _mm_set1_epi32(static_cast<int>(Unusable))));

    __m128 sx, sy, depth;
    if (perspective) {
        // max(front / 2, z) is z unless z < front / 2, as std::max(z, front / 2) is.
        const __m128 inverse = _mm_div_ps(_mm_set1_ps(1), _mm_max_ps(c.halfFront, pz));
        sx = _mm_add_ps(c.centreX, _mm_mul_ps(_mm_mul_ps(px, c.scale), inverse));
        sy = _mm_sub_ps(c.centreY, _mm_mul_ps(_mm_mul_ps(py, c.scale), inverse));
        depth = _mm_sub_ps(c.depthA, _mm_mul_ps(c.depthB, inverse));
    } else {
        sx = _mm_add_ps(c.centreX, _mm_mul_ps(px, c.scale));
        sy = _mm_sub_ps(c.centreY, _mm_mul_ps(py, c.scale));
        depth = _mm_sub_ps(_mm_mul_ps(pz, c.depthA), c.depthB);
    }
    // toSubPixels: the clamp agrees with std::clamp on every number (NaN belongs to a
    // vertex outside, whose place is not used), then half away from zero and truncation.
    const auto subPixels = [](__m128 place) {
        const __m128 scaled =
            _mm_min_ps(_mm_max_ps(_mm_mul_ps(place, _mm_set1_ps(static_cast<float>(SubPixel))),
                                  _mm_set1_ps(-1.0e9f)),
                       _mm_set1_ps(1.0e9f));
        const __m128 half = _mm_or_ps(_mm_and_ps(scaled, _mm_set1_ps(-0.0f)), _mm_set1_ps(0.5f));
        return _mm_castsi128_ps(_mm_cvttps_epi32(_mm_add_ps(scaled, half)));
    };
    __m128 r0 = subPixels(sx);
    __m128 r1 = subPixels(sy);
    __m128 r2 = depth;
    __m128 r3 = _mm_castsi128_ps(outside);
    // Four lanes of four fields into four ScreenVertex records.
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    static_assert(sizeof(ScreenVertex) == 16);
    _mm_storeu_ps(reinterpret_cast<float*>(screen + 0), r0);
    _mm_storeu_ps(reinterpret_cast<float*>(screen + 1), r1);
    _mm_storeu_ps(reinterpret_cast<float*>(screen + 2), r2);
    _mm_storeu_ps(reinterpret_cast<float*>(screen + 3), r3);
}
#else
struct Renderer::FourWide {
    D3DRMMATRIX4D toCamera;
};

Renderer::FourWide Renderer::fourWide(const D3DRMMATRIX4D& toCamera) const {
    return {toCamera};
}

void Renderer::transformFourVertices(const D3DVECTOR* vertices, const FourWide& c,
                                     D3DVECTOR* camera, ScreenVertex* screen) const {
    for (int k = 0; k < 4; ++k)
        transformVertex(vertices[k], c.toCamera, camera[k], screen[k]);
}
#endif

void Renderer::transformVertices(const IDirect3DRMMeshBuilder& mesh,
                                 const D3DRMMATRIX4D& toCamera) {
    const std::size_t vertexCount = mesh.vertices.size();
    if (scratch.screen.size() < vertexCount) {
        scratch.camera.resize(vertexCount);
        scratch.screen.resize(vertexCount);
    }
    D3DVECTOR* camera = scratch.camera.data();
    ScreenVertex* screen = scratch.screen.data();
    const FourWide constants = fourWide(toCamera);
    mesh.vertices.forEachRun([&](const D3DVECTOR* run, std::size_t n) {
        std::size_t i = 0;
        for (; i + 4 <= n; i += 4)
            transformFourVertices(run + i, constants, camera + i, screen + i);
        for (; i < n; ++i)
            transformVertex(run[i], toCamera, camera[i], screen[i]);
        camera += n;
        screen += n;
    });
}

template <int Corners>
inline int Renderer::frontCorners(const std::int32_t* vertices, int corners, ScreenPoint* points,
                                  bool* edgeIsOriginal) const {
    if constexpr (Corners != 0)
        corners = Corners;
    // No face has more corners than MaxFaceCorners; said here, the compiler knows that the
    // copies below stay inside `corner`.
    if (corners < 3 || corners > MaxFaceCorners)
        return 0;
    const ScreenVertex* screen = scratch.screen.data();
    // The corners' vertices found once from the face's indices; a face culled for facing
    // away is left before anything is stored. Four corners through pointers: a copied
    // record is loaded in vector registers, and the cull's products then take its numbers
    // apart. More are copied: eight pointers and their loads were slower than the copies.
    using Corner = std::conditional_t<Corners == 4, const ScreenVertex*, ScreenVertex>;
    Corner corner[Corners != 0 ? Corners : MaxFaceCorners];
    std::uint32_t all = ~0u;
    std::uint32_t any = 0;
#pragma GCC unroll 8
    for (int k = 0; k < corners; ++k) {
        if constexpr (std::is_pointer_v<Corner>)
            corner[k] = screen + vertices[k];
        else
            corner[k] = screen[vertices[k]];
        all &= cornerAt(corner, k).outside;
        any |= cornerAt(corner, k).outside;
    }
    if (all != 0 || (any & Unusable) != 0)
        return 0;
    if (any != 0) {
        const int count = cutAndProject(vertices, corners, any, points, edgeIsOriginal);
        return count >= 3 && facesTheCamera(points, count) ? count : 0;
    }
    // Inside every plane: the corners were projected with their vertices.
    if (doubleArea(corner, corners) <= 0)
        return 0;
    // A record's first three fields are a point's: through a pointer, copied whole.
    static_assert(offsetof(ScreenVertex, depth) == offsetof(ScreenPoint, depth) &&
                  sizeof(ScreenPoint) == 3 * sizeof(std::int32_t));
#pragma GCC unroll 8
    for (int k = 0; k < corners; ++k) {
        if constexpr (std::is_pointer_v<Corner>)
            std::memcpy(points + k, corner[k], sizeof(ScreenPoint));
        else
            points[k] = {corner[k].x, corner[k].y, corner[k].depth};
    }
    // Only the wireframe looks at which edges are the face's own.
    if (wireframe)
        std::fill(edgeIsOriginal, edgeIsOriginal + corners, true);
    return corners;
}

int Renderer::cutAndProject(const std::int32_t* vertices, int corners, std::uint32_t planes,
                            ScreenPoint* points, bool* edgeIsOriginal) const {
    const D3DVECTOR* camera = scratch.camera.data();
    ClipVertex clipped[2][MaxClipCorners];
    for (int k = 0; k < corners; ++k) {
        const D3DVECTOR& v = camera[vertices[k]];
        clipped[0][k] = {v.x, v.y, v.z, true};
    }
    const ClipVertex* in = clipped[0];
    const int count = clip(clipped[0], clipped[1], corners, planes, &in);
    if (count < 3)
        return 0;
    for (int k = 0; k < count; ++k) {
        points[k] = project(in[k].x, in[k].y, in[k].z);
        edgeIsOriginal[k] = in[k].edgeIsOriginal;
    }
    return count;
}

int Renderer::clip(ClipVertex* first, ClipVertex* second, int count, std::uint32_t planes,
                   const ClipVertex** result) const {
    ClipVertex* in = first;
    ClipVertex* out = second;
    for (int plane = 0; plane < PlaneCount && count >= 3; ++plane) {
        if ((planes & (1u << plane)) == 0)
            continue;
        int made = 0;
        for (int k = 0; k < count; ++k) {
            const ClipVertex& from = in[k == 0 ? count - 1 : k - 1];
            const ClipVertex& to = in[k];
            const float dFrom = planeDistance(plane, from.x, from.y, from.z);
            const float dTo = planeDistance(plane, to.x, to.y, to.z);
            // The cut point is always found from the inside corner towards the outside
            // one, so two faces sharing the edge cut it at the same place.
            const auto cut = [&](const ClipVertex& inside, float dInside, const ClipVertex& outside,
                                 float dOutside, bool edgeIsOriginal) {
                const float t = dInside / (dInside - dOutside);
                return ClipVertex{inside.x + (outside.x - inside.x) * t,
                                  inside.y + (outside.y - inside.y) * t,
                                  inside.z + (outside.z - inside.z) * t, edgeIsOriginal};
            };
            assert(made + 2 <= MaxClipCorners);
            if (dTo >= 0) {
                if (dFrom < 0)
                    out[made++] = cut(to, dTo, from, dFrom, from.edgeIsOriginal);
                out[made++] = to;
            } else if (dFrom >= 0) {
                out[made++] = cut(from, dFrom, to, dTo, false);
            }
        }
        std::swap(in, out);
        count = made;
    }
    *result = in;
    return count;
}

// Corners clockwise as seen: the face shows its front.
inline bool Renderer::facesTheCamera(const ScreenPoint* points, int count) {
    return doubleArea(points, count) > 0;
}

// Inlined in the face loop, its one caller: the call's saving and restoring of registers
// was a tenth of its cost for a face.
[[gnu::always_inline]] inline DWORD Renderer::shade(const IDirect3DRMFace& face,
                                                    D3DVECTOR normal) const {
    const D3DVECTOR base = face.faceColour;
    if (wireframe)
        return packPixel(toByte(base.x), toByte(base.y), toByte(base.z), device.bitsPerPixel);
    D3DVECTOR light = ambient;
    bool centreKnown = false;
    D3DVECTOR centre{0, 0, 0};
    for (const ViewLight& source : scratch.lights) {
        float amount = 0;
        if (source.type == D3DRMLIGHT_DIRECTIONAL) {
            amount = std::max(0.0f, -dot(normal, source.direction));
        } else if (source.type == D3DRMLIGHT_SPOT) {
            if (!centreKnown) {
                const D3DVECTOR* camera = scratch.camera.data();
                // Unrolled for the common numbers of corners; the sums in the same order.
                switch (face.corners) {
                case 4:
                    centre = cornerSum<4>(camera, face.vertexIndices.data(), 4);
                    break;
                case 8:
                    centre = cornerSum<8>(camera, face.vertexIndices.data(), 8);
                    break;
                default:
                    centre = cornerSum<0>(camera, face.vertexIndices.data(), face.corners);
                    break;
                }
                const float share = cornerShare[face.corners];
                centre = {centre.x * share, centre.y * share, centre.z * share};
                centreKnown = true;
            }
            const D3DVECTOR away{source.position.x - centre.x, source.position.y - centre.y,
                                 source.position.z - centre.z};
            // Most faces lie well outside the cone, and this test, without the square root
            // and the divisions of unit, leaves them out. Its margin of a thousandth in the
            // cosine dwarfs the rounding of both ways of working it out, so it only ever
            // leaves out faces that the exact test below leaves out too.
            const float along = -dot(away, source.direction);
            const float within = std::cos(SpotPenumbra / 2) - 1.0e-3f;
            if (along <= 0 || along * along < within * within * dot(away, away))
                continue;
            const D3DVECTOR toSpot = unit(away);
            const float facing = dot(normal, toSpot);
            if (facing <= 0)
                continue;
            const float cosine = -dot(toSpot, source.direction);
            if (cosine <= std::cos(SpotPenumbra / 2))
                continue;
            float cone = 1;
            if (cosine < std::cos(SpotUmbra / 2)) {
                const float angle = std::acos(std::min(1.0f, cosine));
                cone = (SpotPenumbra / 2 - angle) / (SpotPenumbra / 2 - SpotUmbra / 2);
            }
            amount = facing * cone;
        }
        light.x += source.colour.x * amount;
        light.y += source.colour.y * amount;
        light.z += source.colour.z * amount;
    }
    return packPixel(toByte(base.x * light.x), toByte(base.y * light.y), toByte(base.z * light.z),
                     device.bitsPerPixel);
}

struct Renderer::FillColour {
    DWORD value;
#if defined(__SSE2__)
    // The colour over 16 bytes: eight 16-bit pixels, or 3-byte pixels from the first byte
    // of one on.
    __m128i pattern;
#endif
};

template <int Bytes>
Renderer::FillColour Renderer::fillColour(DWORD colour) {
#if defined(__SSE2__)
    if constexpr (Bytes == 2) {
        return {colour, _mm_set1_epi16(static_cast<short>(colour & 0xFFFF))};
    } else {
        // The three bytes again every three: products by sums of powers of two whose
        // copies do not overlap, the same bits as the shifts or'ed together.
        const std::uint64_t bytes = colour & 0xFFFFFFu;
        const std::uint64_t low = bytes * 0x0001000001000001u;
        const std::uint64_t high = (bytes >> 16) | (bytes * 0x0100000100000100u);
        return {colour, _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low))};
    }
#else
    return {colour};
#endif
}

void Renderer::drawPolygon(const ScreenPoint* points, const bool* edgeIsOriginal, int count,
                           DWORD colour) {
    if (recording) {
        const std::size_t first = scratch.pointCount;
        const std::size_t end = first + static_cast<std::size_t>(count);
        // Grown rarely, by half again at least, and never shrunk: the corners are stored
        // without a check of the room per corner.
        if (scratch.points.size() < end)
            scratch.points.resize(std::max(end, scratch.points.size() * 3 / 2));
        ScreenPoint* kept = scratch.points.data() + first;
        scratch.pointCount = end;
        for (int k = 0; k < count; ++k)
            kept[k] = points[k];
        // Only the wireframe reads which edges are the face's own (the device's quality
        // stays as it is until the bands are ended).
        if (wireframe)
            scratch.original.insert(scratch.original.end(), edgeIsOriginal, edgeIsOriginal + count);
        const RenderScratch::KeptFace area = areaOf(points, count);
        scratch.polygons.push_back({static_cast<std::uint32_t>(first),
                                    static_cast<std::uint32_t>(count), colour, area.top,
                                    area.bottom, area.left, area.right});
        return;
    }
    const bool deep = device.bitsPerPixel == 24;
    if (wireframe) {
        for (int k = 0; k < count; ++k) {
            if (!edgeIsOriginal[k])
                continue;
            const ScreenPoint& next = points[k + 1 < count ? k + 1 : 0];
            if (deep)
                drawLine<3>(points[k], next, colour);
            else
                drawLine<2>(points[k], next, colour);
        }
        return;
    }
    if (deep) {
        const FillColour fill = fillColour<3>(colour);
        for (int k = 1; k + 1 < count; ++k)
            fillTriangle<3>(points[0], points[k], points[k + 1], fill);
    } else {
        const FillColour fill = fillColour<2>(colour);
        for (int k = 1; k + 1 < count; ++k)
            fillTriangle<2>(points[0], points[k], points[k + 1], fill);
    }
}

namespace {

// The depth at the first pixel centre of a triangle's box and its steps across and down.
struct DepthPlane {
    float x, y, first;
};

inline DepthPlane depthPlane(const ScreenPoint& a, const ScreenPoint& b, const ScreenPoint& c,
                             int x0, int y0) {
    const float ax = static_cast<float>(a.x) / SubPixel;
    const float ay = static_cast<float>(a.y) / SubPixel;
    const float ex1 = static_cast<float>(b.x - a.x) / SubPixel;
    const float ey1 = static_cast<float>(b.y - a.y) / SubPixel;
    const float ex2 = static_cast<float>(c.x - a.x) / SubPixel;
    const float ey2 = static_cast<float>(c.y - a.y) / SubPixel;
    const float determinant = ex1 * ey2 - ex2 * ey1;
    const float d1 = b.depth - a.depth;
    const float d2 = c.depth - a.depth;
    const float depthX = (d1 * ey2 - d2 * ey1) / determinant;
    const float depthY = (ex1 * d2 - ex2 * d1) / determinant;
    return {depthX, depthY,
            a.depth + depthX * (static_cast<float>(x0) + 0.5f - ax) +
                depthY * (static_cast<float>(y0) + 0.5f - ay)};
}

// An edge function at the box's first pixel centre and its steps, in sub-pixels squared:
// not negative for a centre inside the edge or on it when it is a top or a left edge.
template <class Integer>
struct Edge {
    Integer value, stepX, stepY;
};

template <class Integer>
inline Edge<Integer> edgeFunction(const ScreenPoint& from, const ScreenPoint& to,
                                  std::int32_t sampleX, std::int32_t sampleY) {
    const Integer dx = to.x - from.x;
    const Integer dy = to.y - from.y;
    // Without && and ||: which edges are top or left edges is a coin toss per triangle.
    const bool topOrLeft = (dy < 0) | ((dy == 0) & (dx > 0));
    return {dx * (sampleY - from.y) - dy * (sampleX - from.x) - (topOrLeft ? 0 : 1), -dy * SubPixel,
            dx * SubPixel};
}

#if defined(__SSE2__)
// For each choice of four pixels of 3 bytes (bit k for pixel k), their bytes set in 16.
constexpr std::array<std::array<std::uint8_t, 16>, 16> threeByteMasks = [] {
    std::array<std::array<std::uint8_t, 16>, 16> masks{};
    for (std::size_t take = 0; take < 16; ++take)
        for (std::size_t k = 0; k < 4; ++k)
            if (((take >> k) & 1) != 0)
                for (std::size_t i = 0; i < 3; ++i)
                    masks[take][3 * k + i] = 0xFF;
    return masks;
}();
#endif

#if defined(__SSE2__)
// edgeFunction's three edges of a triangle at once, lane k for the edge from its corner k
// to corner k + 1 (of a, b, c): the same integers. For a triangle spanning under 16 pixels
// each way, whose first sample lies inside its box, every difference of two corners or of
// a corner and the sample is under 2^15 in size, so each value is one multiply-add of
// 16-bit halves.
struct ThreeEdges {
    __m128i value, stepX, stepY;
};

inline ThreeEdges threeEdges(const ScreenPoint& a, const ScreenPoint& b, const ScreenPoint& c,
                             std::int32_t sampleX, std::int32_t sampleY) {
    // Each corner's two coordinates in one 8-byte load; lane 3, unused, repeats c.
    const __m128i pa = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&a));
    const __m128i pb = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&b));
    const __m128 pc = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&c)));
    const __m128 ab = _mm_castsi128_ps(_mm_unpacklo_epi32(pa, pb)); // ax bx ay by
    const __m128i fromX = _mm_castps_si128(_mm_shuffle_ps(ab, pc, _MM_SHUFFLE(0, 0, 1, 0)));
    const __m128i fromY = _mm_castps_si128(_mm_shuffle_ps(ab, pc, _MM_SHUFFLE(1, 1, 3, 2)));
    const __m128i toX = _mm_shuffle_epi32(fromX, _MM_SHUFFLE(1, 0, 2, 1));
    const __m128i toY = _mm_shuffle_epi32(fromY, _MM_SHUFFLE(1, 0, 2, 1));
    const __m128i zero = _mm_setzero_si128();
    const __m128i dx = _mm_sub_epi32(toX, fromX);
    const __m128i dy = _mm_sub_epi32(toY, fromY);
    const __m128i minusDy = _mm_sub_epi32(zero, dy);
    const __m128i low = _mm_set1_epi32(0xFFFF);
    // dx (sampleY - from.y) + (-dy) (sampleX - from.x), the low halves times the high ones.
    const __m128i factors = _mm_or_si128(_mm_and_si128(dx, low), _mm_slli_epi32(minusDy, 16));
    const __m128i offsets =
        _mm_or_si128(_mm_and_si128(_mm_sub_epi32(_mm_set1_epi32(sampleY), fromY), low),
                     _mm_slli_epi32(_mm_sub_epi32(_mm_set1_epi32(sampleX), fromX), 16));
    // All ones for a top or a left edge, which keeps the centres on it.
    const __m128i topOrLeft =
        _mm_or_si128(_mm_cmplt_epi32(dy, zero),
                     _mm_and_si128(_mm_cmpeq_epi32(dy, zero), _mm_cmpgt_epi32(dx, zero)));
    const __m128i value = _mm_sub_epi32(
        _mm_add_epi32(_mm_madd_epi16(factors, offsets), _mm_set1_epi32(-1)), topOrLeft);
    return {value, _mm_slli_epi32(minusDy, SubPixelBits), _mm_slli_epi32(dx, SubPixelBits)};
}
#endif

// `take ? a : b`, as bits: a compiler may make a branch of a choice between floats, and
// whether a pixel is nearer is a coin toss.
inline float choose(bool take, float a, float b) {
    std::uint32_t aBits, bBits;
    std::memcpy(&aBits, &a, sizeof a);
    std::memcpy(&bBits, &b, sizeof b);
    const std::uint32_t mask = 0u - static_cast<std::uint32_t>(take);
    const std::uint32_t bits = (aBits & mask) | (bBits & ~mask);
    float result;
    std::memcpy(&result, &bits, sizeof result);
    return result;
}

inline DWORD choose(bool take, DWORD a, DWORD b) {
    const DWORD mask = 0u - static_cast<DWORD>(take);
    return (a & mask) | (b & ~mask);
}

} // namespace

// Pixels whose centres lie inside the triangle, plus those exactly on a top or a left edge:
// of two triangles sharing an edge, exactly one takes each pixel on it.
template <int Bytes>
void Renderer::fillTriangle(const ScreenPoint& a, const ScreenPoint& b, const ScreenPoint& c,
                            const FillColour& fill) {
    const std::int64_t area =
        std::int64_t{b.x - a.x} * (c.y - a.y) - std::int64_t{c.x - a.x} * (b.y - a.y);
    if (area <= 0)
        return;
    constexpr int Half = SubPixel / 2;
    const std::int32_t leastX = lesser(lesser(a.x, b.x), c.x);
    const std::int32_t mostX = greater(greater(a.x, b.x), c.x);
    const std::int32_t leastY = lesser(lesser(a.y, b.y), c.y);
    const std::int32_t mostY = greater(greater(a.y, b.y), c.y);
    // The first and last pixel centres (at Half) inside the bounding box.
    const int x0 = std::max(left, pixelOf(leastX - Half + SubPixel - 1));
    const int x1 = std::min(right, pixelOf(mostX - Half));
    const int y0 = std::max(top, pixelOf(leastY - Half + SubPixel - 1));
    const int y1 = std::min(bottom, pixelOf(mostY - Half));
    if (x0 > x1 || y0 > y1)
        return;
    const std::int32_t sampleX = x0 * SubPixel + Half;
    const std::int32_t sampleY = y0 * SubPixel + Half;
    // The rows of this band: the depths are stepped down from y0 as in the whole picture.
    const int rowFrom = std::max(y0, firstRow);
    const int rowTo = std::min(y1, lastRow);
    if (rowFrom > rowTo)
        return;
    const DepthPlane plane = depthPlane(a, b, c, x0, y0);
    const DWORD colour = fill.value;

    // A triangle of a few pixels, the common one of a fine mesh, is walked here with few
    // live values and without a branch per pixel: whether a pixel is covered and nearer is
    // a coin toss. Spanning under 16 pixels each way, its edge values stay far inside 32
    // bits (under 2 x 256 x 272, and 8 steps of at most 256 x 16). Its box is under 16
    // pixels wide, where fillLarge's loop steps the depth pixel by pixel too: the steps
    // are those of fillLarge's loop.
    // The box's sides and the spans are not negative here, so each pair is told under its
    // bound by one comparison of the two or'ed together.
    constexpr int Small = 8;
    constexpr int SmallSpan = 16 * SubPixel;
    if (((x1 - x0) | (y1 - y0)) < Small && ((mostX - leastX) | (mostY - leastY)) < SmallSpan) {
        const std::ptrdiff_t depthPitch = deviceWidth;
        float* depthLine = depthBuffer + static_cast<std::ptrdiff_t>(rowFrom) * depthPitch;
        platform::BYTE* pixelLine = pixels + static_cast<std::ptrdiff_t>(rowFrom) * pitch;
        const int rowPitch = pitch;
        float depthRow = plane.first;
        for (int y = y0; y < rowFrom; ++y)
            depthRow += plane.y;
#if defined(__SSE2__)
        // Four pixels of a row at once, one or two fours: the loop then has no pixel count
        // to mispredict. The pixels of a four right of the box are read and written back
        // unchanged, so the fours must end inside the device's row.
        // x1 >= x0 here (an empty box returned above): a shift, not a signed division.
        const int fours = ((x1 - x0) >> 2) + 1;
        if (x0 + 4 * fours <= deviceWidth) {
            const __m128i lane = _mm_setr_epi32(0, 1, 2, 3);
            // The lanes of the first four right of the box: their edge values are made
            // negative by 2^30, which keeps them negative whatever the few steps down add,
            // so that they are never covered.
            const __m128i outside = _mm_andnot_si128(
                _mm_cmplt_epi32(lane, _mm_set1_epi32(x1 - x0 + 1)), _mm_set1_epi32(-(1 << 30)));
            const ThreeEdges edges = threeEdges(a, b, c, sampleX, sampleY);
            __m128i values = edges.value;
            for (int y = y0; y < rowFrom; ++y)
                values = _mm_add_epi32(values, edges.stepY);
            // A step across is under 2^12 in size, a 16-bit number: a four's offsets from
            // its first pixel, and the step from one four to the next, are each one
            // multiply-add of 16-bit halves.
            const __m128i steps = _mm_and_si128(edges.stepX, _mm_set1_epi32(0xFFFF));
            const __m128i stepX0 = _mm_shuffle_epi32(steps, _MM_SHUFFLE(0, 0, 0, 0));
            const __m128i stepX1 = _mm_shuffle_epi32(steps, _MM_SHUFFLE(1, 1, 1, 1));
            const __m128i stepX2 = _mm_shuffle_epi32(steps, _MM_SHUFFLE(2, 2, 2, 2));
            __m128i w0 = _mm_add_epi32(_mm_shuffle_epi32(values, _MM_SHUFFLE(0, 0, 0, 0)),
                                       _mm_madd_epi16(lane, stepX0));
            __m128i w1 = _mm_add_epi32(_mm_shuffle_epi32(values, _MM_SHUFFLE(1, 1, 1, 1)),
                                       _mm_madd_epi16(lane, stepX1));
            __m128i w2 = _mm_add_epi32(_mm_shuffle_epi32(values, _MM_SHUFFLE(2, 2, 2, 2)),
                                       _mm_madd_epi16(lane, stepX2));
            const __m128i down0 = _mm_shuffle_epi32(edges.stepY, _MM_SHUFFLE(0, 0, 0, 0));
            const __m128i down1 = _mm_shuffle_epi32(edges.stepY, _MM_SHUFFLE(1, 1, 1, 1));
            const __m128i down2 = _mm_shuffle_epi32(edges.stepY, _MM_SHUFFLE(2, 2, 2, 2));
            // The depths of a four as the pixel loop steps them, each lane one addition of
            // the step after the one before (adding 0 changes no depth but -0).
            const __m128 stepX = _mm_set1_ps(plane.x);
            const __m128 from1 =
                _mm_and_ps(stepX, _mm_castsi128_ps(_mm_cmpgt_epi32(lane, _mm_set1_epi32(0))));
            const __m128 from2 =
                _mm_and_ps(stepX, _mm_castsi128_ps(_mm_cmpgt_epi32(lane, _mm_set1_epi32(1))));
            const __m128 from3 =
                _mm_and_ps(stepX, _mm_castsi128_ps(_mm_cmpgt_epi32(lane, _mm_set1_epi32(2))));
            const __m128i pattern = fill.pattern;
            // w0, w1 and w2 carry the lanes outside the box: a pixel is covered when none
            // of its three values is negative, told by the sign of their or.
            const auto fillFour = [&](__m128i v0, __m128i v1, __m128i v2, float depth, int x) {
                __m128 d = _mm_add_ps(_mm_set1_ps(depth), from1);
                d = _mm_add_ps(d, from2);
                d = _mm_add_ps(d, from3);
                // An uncovered pixel's depth made all ones, a NaN: it is nearer than
                // nothing, and the smaller of it and the stored depth is the stored one.
                // minps takes its second operand unless the first is less, the stored
                // depth where a covered pixel is not nearer: the depth the choice gave.
                const __m128 uncovered =
                    _mm_castsi128_ps(_mm_srai_epi32(_mm_or_si128(_mm_or_si128(v0, v1), v2), 31));
                const __m128 drawn = _mm_or_ps(d, uncovered);
                float* depthAt = depthLine + x;
                const __m128 stored = _mm_loadu_ps(depthAt);
                const __m128 nearer = _mm_cmplt_ps(drawn, stored);
                _mm_storeu_ps(depthAt, _mm_min_ps(drawn, stored));
                platform::BYTE* at = pixelLine + x * Bytes;
                if constexpr (Bytes == 2) {
                    const __m128i old = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at));
                    const __m128i take =
                        _mm_packs_epi32(_mm_castps_si128(nearer), _mm_castps_si128(nearer));
                    _mm_storel_epi64(
                        reinterpret_cast<__m128i*>(at),
                        _mm_or_si128(_mm_and_si128(take, pattern), _mm_andnot_si128(take, old)));
                } else {
                    // The four's 12 bytes as 8 and 4. Reading and writing 16 (4 bytes of the
                    // next pixels back as they were) measured 3% slower a frame of the
                    // capacity sphere, likely because the next four drawn, often the pixels
                    // just right, reads bytes of that store while it is still on its way.
                    const __m128i take = _mm_loadu_si128(reinterpret_cast<const __m128i*>(
                        threeByteMasks[static_cast<std::size_t>(_mm_movemask_ps(nearer))].data()));
                    std::int32_t tail;
                    std::memcpy(&tail, at + 8, sizeof tail);
                    const __m128i old =
                        _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)),
                                           _mm_cvtsi32_si128(tail));
                    const __m128i written =
                        _mm_or_si128(_mm_and_si128(take, pattern), _mm_andnot_si128(take, old));
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(at), written);
                    tail = _mm_cvtsi128_si32(_mm_srli_si128(written, 8));
                    std::memcpy(at + 8, &tail, sizeof tail);
                }
                // The depth the pixel after the four starts from.
                return _mm_cvtss_f32(_mm_shuffle_ps(d, d, 3)) + plane.x;
            };
            const auto nextRow = [&] {
                w0 = _mm_add_epi32(w0, down0);
                w1 = _mm_add_epi32(w1, down1);
                w2 = _mm_add_epi32(w2, down2);
                depthRow += plane.y;
                depthLine += depthPitch;
                pixelLine += rowPitch;
            };
            // Most boxes are under four pixels wide: their loop has no second four to skip.
            if (fours == 1) {
                w0 = _mm_add_epi32(w0, outside);
                for (int y = rowFrom; y <= rowTo; ++y) {
                    fillFour(w0, w1, w2, depthRow, x0);
                    nextRow();
                }
                return;
            }
            // The first four lies inside the box; the second's lanes right of it are made
            // negative with the step from the first four to the second.
            const __m128i outside1 = _mm_andnot_si128(
                _mm_cmplt_epi32(lane, _mm_set1_epi32(x1 - x0 + 1 - 4)), _mm_set1_epi32(-(1 << 30)));
            const __m128i four = _mm_set1_epi32(4);
            const __m128i across0 = _mm_add_epi32(_mm_madd_epi16(four, stepX0), outside1);
            const __m128i across1 = _mm_madd_epi16(four, stepX1);
            const __m128i across2 = _mm_madd_epi16(four, stepX2);
            for (int y = rowFrom; y <= rowTo; ++y) {
                const float next = fillFour(w0, w1, w2, depthRow, x0);
                fillFour(_mm_add_epi32(w0, across0), _mm_add_epi32(w1, across1),
                         _mm_add_epi32(w2, across2), next, x0 + 4);
                nextRow();
            }
            return;
        }
#endif
        Edge<std::int32_t> e0 = edgeFunction<std::int32_t>(a, b, sampleX, sampleY);
        Edge<std::int32_t> e1 = edgeFunction<std::int32_t>(b, c, sampleX, sampleY);
        Edge<std::int32_t> e2 = edgeFunction<std::int32_t>(c, a, sampleX, sampleY);
        for (int y = y0; y < rowFrom; ++y) {
            e0.value += e0.stepY;
            e1.value += e1.stepY;
            e2.value += e2.stepY;
        }
        for (int y = rowFrom; y <= rowTo; ++y) {
            std::int32_t w0 = e0.value;
            std::int32_t w1 = e1.value;
            std::int32_t w2 = e2.value;
            float depth = depthRow;
            for (int x = x0; x <= x1; ++x) {
                const float stored = depthLine[x];
                const bool nearer = ((w0 | w1 | w2) >= 0) & (depth < stored);
                depthLine[x] = choose(nearer, depth, stored);
                platform::BYTE* at = pixelLine + x * Bytes;
                const DWORD old = platform::loadPixel(at, Bytes == 3 ? 24 : 16);
                writePixel<Bytes>(at, choose(nearer, colour, old));
                w0 += e0.stepX;
                w1 += e1.stepX;
                w2 += e2.stepX;
                depth += plane.x;
            }
            e0.value += e0.stepY;
            e1.value += e1.stepY;
            e2.value += e2.stepY;
            depthRow += plane.y;
            depthLine += depthPitch;
            pixelLine += rowPitch;
        }
        return;
    }
    float depthRow = plane.first;
    for (int y = y0; y < rowFrom; ++y)
        depthRow += plane.y;
    fillLarge<Bytes>(a, b, c, x0, x1, y0, rowFrom, rowTo, plane.x, plane.y, depthRow, colour);
}

template <int Bytes>
#if defined(__GNUC__)
// Kept out of fillTriangle, whose small triangles would otherwise pay for its registers.
__attribute__((noinline))
#endif
void Renderer::fillLarge(const ScreenPoint& a, const ScreenPoint& b, const ScreenPoint& c,
                         int x0, int x1, int y0, int yFrom, int y1, float depthX,
                         float depthY, float depthRow, DWORD colour) {
    constexpr int Half = SubPixel / 2;
    const std::int32_t sampleX = x0 * SubPixel + Half;
    const std::int32_t sampleY = y0 * SubPixel + Half;
    Edge<std::int64_t> e0 = edgeFunction<std::int64_t>(a, b, sampleX, sampleY);
    Edge<std::int64_t> e1 = edgeFunction<std::int64_t>(b, c, sampleX, sampleY);
    Edge<std::int64_t> e2 = edgeFunction<std::int64_t>(c, a, sampleX, sampleY);
    const std::int64_t skipped = yFrom - y0;
    e0.value += e0.stepY * skipped;
    e1.value += e1.stepY * skipped;
    e2.value += e2.stepY * skipped;
    // In locals: the pixel stores may alias anything, and would have the device's fields
    // read again on every row.
    const std::ptrdiff_t depthPitch = device.width;
    const int rowPitch = pitch;
    float* depthLine = device.depth.data() + static_cast<std::ptrdiff_t>(yFrom) * depthPitch;
    platform::BYTE* pixelLine = pixels + static_cast<std::ptrdiff_t>(yFrom) * pitch;
    // The outside start of a row is skipped eight pixels at a time: an edge whose value
    // grows along the row and is still negative seven pixels on is negative all the way.
    constexpr int Block = 8;
    // Narrow triangles, the many small ones of a fine mesh, are not worth the test.
    const bool wide = x1 - x0 >= 2 * Block;
    const bool grows0 = wide && e0.stepX >= 0;
    const bool grows1 = wide && e1.stepX >= 0;
    const bool grows2 = wide && e2.stepX >= 0;
    const std::int64_t ahead0 = e0.stepX * (Block - 1);
    const std::int64_t ahead1 = e1.stepX * (Block - 1);
    const std::int64_t ahead2 = e2.stepX * (Block - 1);
    for (int y = yFrom; y <= y1; ++y) {
        std::int64_t w0 = e0.value;
        std::int64_t w1 = e1.value;
        std::int64_t w2 = e2.value;
        float depth = depthRow;
        int x = x0;
        while (wide && x + Block - 1 <= x1 &&
               ((grows0 && w0 + ahead0 < 0) || (grows1 && w1 + ahead1 < 0) ||
                (grows2 && w2 + ahead2 < 0))) {
            x += Block;
            w0 += e0.stepX * Block;
            w1 += e1.stepX * Block;
            w2 += e2.stepX * Block;
            depth += depthX * Block;
        }
        bool entered = false;
        for (; x <= x1; ++x) {
            if ((w0 | w1 | w2) >= 0) {
                entered = true;
                if (depth < depthLine[x]) {
                    depthLine[x] = depth;
                    writePixel<Bytes>(pixelLine + x * Bytes, colour);
                }
            } else if (entered) {
                break; // a triangle's pixels in one row are contiguous
            }
            w0 += e0.stepX;
            w1 += e1.stepX;
            w2 += e2.stepX;
            depth += depthX;
        }
        e0.value += e0.stepY;
        e1.value += e1.stepY;
        e2.value += e2.stepY;
        depthRow += depthY;
        depthLine += depthPitch;
        pixelLine += rowPitch;
    }
}

template <int Bytes>
void Renderer::drawLine(const ScreenPoint& a, const ScreenPoint& b, DWORD colour) {
    int x = pixelOf(a.x);
    int y = pixelOf(a.y);
    const int xEnd = pixelOf(b.x);
    const int yEnd = pixelOf(b.y);
    const int dx = std::abs(xEnd - x);
    const int dy = -std::abs(yEnd - y);
    const int stepX = x < xEnd ? 1 : -1;
    const int stepY = y < yEnd ? 1 : -1;
    const int steps = std::max(dx, -dy);
    const float depthStep = steps > 0 ? (b.depth - a.depth) / static_cast<float>(steps) : 0;
    float depth = a.depth;
    int error = dx + dy;
    for (;;) {
        if (x >= left && x <= right && y >= firstRow && y <= lastRow) {
            float& stored = device.depth[static_cast<std::size_t>(y) * device.width + x];
            if (depth < stored) {
                stored = depth;
                writePixel<Bytes>(pixels + static_cast<std::ptrdiff_t>(y) * pitch + x * Bytes,
                                  colour);
            }
        }
        if (x == xEnd && y == yEnd)
            break;
        const int doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x += stepX;
        }
        if (doubled <= dx) {
            error += dx;
            y += stepY;
        }
        depth += depthStep;
    }
}

} // namespace rm
