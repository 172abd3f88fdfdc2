#include "scene/model.h"

#include "scene/holders.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

using platform::FAILED;

void Vertex::attach(MeshHolder& holder, double px, double py, double pz, int index) {
    assert(holder.meshBuilder != nullptr);
    owner = &holder;
    x = static_cast<float>(px);
    y = static_cast<float>(py);
    z = static_cast<float>(pz);
    meshIndex = holder.meshBuilder->AddVertex(x, y, z);
    tableIndex = index;
}

void Vertex::moveBy(double dx, double dy, double dz) {
    x = static_cast<float>(x + dx);
    y = static_cast<float>(y + dy);
    z = static_cast<float>(z + dz);
    owner->meshBuilder->SetVertex(static_cast<rm::DWORD>(meshIndex), x, y, z);
}

void Vertex::placeAt(float px, float py, float pz) {
    x = px;
    y = py;
    z = pz;
    owner->meshBuilder->SetVertex(static_cast<rm::DWORD>(meshIndex), x, y, z);
}

int Face::keepingNormalCount = 0;

Face::Face(Face&& other) noexcept
    : vertexCount(other.vertexCount), meshVertexIndex(other.meshVertexIndex), red(other.red),
      green(other.green), blue(other.blue), vertices(other.vertices),
      meshFace(std::exchange(other.meshFace, nullptr)), owner(other.owner),
      normalIndex(other.normalIndex), keepsNormal(std::exchange(other.keepsNormal, false)),
      secondRed(other.secondRed), secondBlue(other.secondBlue), secondGreen(other.secondGreen),
      rebuildMark(other.rebuildMark), faceIndex(other.faceIndex) {}

Face::~Face() {
    if (keepsNormal)
        --keepingNormalCount;
    vertices.fill(nullptr);
    if (meshFace != nullptr)
        meshFace->Release();
}

int Face::attach(MeshHolder& holder) {
    assert(holder.meshBuilder != nullptr);
    owner = &holder;
    faceIndex = holder.faceCount;
    holder.meshBuilder->CreateFace(&meshFace);
    holder.meshBuilder->AddFace(meshFace);
    ++holder.faceCount;
    return 1;
}

int Face::addVertex(Vertex& vertex) {
    if (vertexCount >= MaxFaceVertices)
        return 0;
    const auto slot = static_cast<std::size_t>(vertexCount);
    vertices[slot] = &vertex;
    meshVertexIndex[slot] = vertex.meshIndex;
    normalIndex[slot] = owner->normalCount;
    owner->meshBuilder->AddNormal(0, 1, 0);
    if (meshFace == nullptr ||
        FAILED(meshFace->AddVertexAndNormalIndexed(static_cast<rm::DWORD>(vertex.meshIndex),
                                                   static_cast<rm::DWORD>(owner->normalCount)))) {
        vertices[slot] = nullptr;
        return 0;
    }
    ++vertexCount;
    ++owner->normalCount;
    noteCorners();
    return 1;
}

void Face::takeCorners(std::span<Vertex* const> corners) {
    assert(corners.size() <= MaxFaceVertices);
    vertices.fill(nullptr);
    for (std::size_t k = 0; k < corners.size(); ++k) {
        vertices[k] = corners[k];
        meshVertexIndex[k] = corners[k]->meshIndex;
    }
    vertexCount = static_cast<int>(corners.size());
    noteCorners();
}

void Face::setColour(int r, int g, int b) {
    storeColour(r, g, b);
    applyColour();
}

void Face::storeColour(int r, int g, int b) {
    red = r;
    green = g;
    blue = b;
}

void Face::applyColour() {
    if (meshFace != nullptr)
        meshFace->SetColorRGB(static_cast<float>(red / 255), static_cast<float>(green / 255),
                              static_cast<float>(blue / 255));
}

namespace {

struct Direction {
    double x, y, z;
};

// The unit normal (Pj - Pk) x (Pj - P0) of the corners p0, pj and pk taken as doubles, or
// nothing when they coincide or lie on one line: its length is then zero, and dividing by
// it would hand NaN to the mesh builder.
std::optional<Direction> planeNormal(const Vertex& p0, const Vertex& pj, const Vertex& pk) {
    const double x0 = p0.x, y0 = p0.y, z0 = p0.z;
    const double xj = pj.x, yj = pj.y, zj = pj.z;
    const double xk = pk.x, yk = pk.y, zk = pk.z;
    const double nx = (yj - yk) * (zj - z0) - (zj - zk) * (yj - y0);
    const double ny = (zj - zk) * (xj - x0) - (xj - xk) * (zj - z0);
    const double nz = (xj - xk) * (yj - y0) - (yj - yk) * (xj - x0);
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (!(length > 0) || !std::isfinite(length))
        return std::nullopt;
    return Direction{nx / length, ny / length, nz / length};
}

// The pairs in the order (1, 2), (1, 3), ..., (2, 3), ...: the first three corners decide
// whenever they span a plane, and a face that starts along a line still gets the plane its
// later corners give it.
// `corner(k)` is corner k's vertex, k < count.
template <class Corner>
std::optional<Direction> faceNormalOf(std::size_t count, Corner corner) {
    std::optional<Direction> n;
    for (std::size_t j = 1; !n && j + 1 < count; ++j)
        for (std::size_t k = j + 1; !n && k < count; ++k)
            n = planeNormal(corner(0), corner(j), corner(k));
    return n;
}

std::optional<Direction> faceNormal(std::span<Vertex* const> corners) {
    return faceNormalOf(corners.size(),
                        [corners](std::size_t k) -> const Vertex& { return *corners[k]; });
}

// Counts or uncounts the face among those that keep their normal.
void noteKeepsNormal(Face& face, bool keeps) {
    if (face.keepsNormal != keeps)
        Face::keepingNormalCount += keeps ? 1 : -1;
    face.keepsNormal = keeps;
}

} // namespace

namespace {

// The end of computeNormal once the normal is known (or known not to exist) for the
// face's `count` corners.
void setNormals(Face& face, std::size_t count, const std::optional<Direction>& n) {
    // Every corner on one line: there is no plane, and the face keeps the normals it had.
    noteKeepsNormal(face, !n);
    if (!n)
        return;
    const auto nx = static_cast<float>(n->x);
    const auto ny = static_cast<float>(n->y);
    const auto nz = static_cast<float>(n->z);
    face.owner->meshBuilder->SetNormals(face.normalIndex.data(), count, nx, ny, nz);
}

} // namespace

void Face::computeNormal() {
    assert(vertexCount >= 3);
    const auto count = static_cast<std::size_t>(vertexCount);
    setNormals(*this, count, faceNormal(std::span(vertices).first(count)));
}

void Face::computeNormalFrom(const CornerList& corners) {
    assert(corners.count >= 3 && corners == CornerList::of(*this));
    setNormals(*this, corners.count,
               faceNormalOf(corners.count, [&corners](std::size_t k) -> const Vertex& {
                   return VertexTable[corners.corner[k]];
               }));
}

void Face::addCornersWithNormal(std::span<Vertex* const> corners) {
    assert(vertexCount == 0);
    // addVertex takes no corner beyond the eighth and does nothing for it.
    const std::span<Vertex* const> taken =
        corners.first(std::min<std::size_t>(corners.size(), MaxFaceVertices));
    const std::optional<Direction> n =
        taken.size() >= 3 ? faceNormal(taken) : std::optional<Direction>();
    // The placeholder is what a face whose corners span no plane keeps.
    const float nx = n ? static_cast<float>(n->x) : 0.0F;
    const float ny = n ? static_cast<float>(n->y) : 1.0F;
    const float nz = n ? static_cast<float>(n->z) : 0.0F;
    rm::IDirect3DRMMeshBuilder* builder = owner->meshBuilder;
    // With the holder's count of normals that of the builder (a refused corner is the only
    // way they part), corner k's normal is the builder's next one: the builder takes all
    // the corners in one call, or refuses them all, changing nothing, and they go one by
    // one below.
    if (meshFace != nullptr && builder->GetNormalCount() == owner->normalCount) {
        std::array<rm::DWORD, MaxFaceVertices> indices{};
        for (std::size_t k = 0; k < taken.size(); ++k)
            indices[k] = static_cast<rm::DWORD>(taken[k]->meshIndex);
        if (!FAILED(meshFace->AddVerticesWithNormal(indices.data(), taken.size(), nx, ny, nz))) {
            // The count read and written once: through the holder's pointer it could be any
            // of the face's corners, and would be loaded and stored at each.
            const int firstNormal = owner->normalCount;
            for (std::size_t k = 0; k < taken.size(); ++k) {
                vertices[k] = taken[k];
                meshVertexIndex[k] = taken[k]->meshIndex;
                normalIndex[k] = firstNormal + static_cast<int>(k);
            }
            owner->normalCount = firstNormal + static_cast<int>(taken.size());
            vertexCount = static_cast<int>(taken.size());
            noteCorners();
            if (vertexCount >= 3)
                noteKeepsNormal(*this, !n);
            return;
        }
    }
    std::array<int, MaxFaceVertices> added{};
    bool refused = false;
    for (std::size_t k = 0; k < taken.size(); ++k) {
        Vertex& vertex = *taken[k];
        const auto slot = static_cast<std::size_t>(vertexCount);
        vertices[slot] = &vertex;
        meshVertexIndex[slot] = vertex.meshIndex;
        normalIndex[slot] = owner->normalCount;
        added[k] = builder->AddNormal(nx, ny, nz);
        if (meshFace == nullptr || FAILED(meshFace->AddVertexAndNormalIndexed(
                                       static_cast<rm::DWORD>(vertex.meshIndex),
                                       static_cast<rm::DWORD>(owner->normalCount)))) {
            vertices[slot] = nullptr;
            refused = true;
            continue;
        }
        ++vertexCount;
        ++owner->normalCount;
    }
    noteCorners();
    if (refused) {
        // The normal was worked out for corners the face did not all take: the normals go
        // back to the placeholders addVertex gives, and computeNormal does the rest.
        for (std::size_t k = 0; k < taken.size(); ++k)
            builder->SetNormal(static_cast<rm::DWORD>(added[k]), 0, 1, 0);
        if (vertexCount >= 3)
            computeNormal();
        return;
    }
    if (vertexCount >= 3)
        noteKeepsNormal(*this, !n);
}

int Face::rebuild(MeshHolder& holder) {
    const std::array<Vertex*, MaxFaceVertices> corners = vertices;
    const int count = vertexCount;
    // The old mesh builder is gone; only this reference keeps the old mesh face alive.
    platform::releaseAndClear(meshFace);
    vertices.fill(nullptr);
    vertexCount = 0;
    rebuildMark = 0;
    attach(holder);
    addCornersWithNormal(std::span(corners).first(static_cast<std::size_t>(count)));
    applyColour();
    return 1;
}

namespace {

template <class Better>
double extreme(const Face& face, float Vertex::*axis, Better better) {
    assert(face.vertexCount >= 1);
    double value = face.vertices[0]->*axis;
    for (int corner = 1; corner < face.vertexCount; ++corner) {
        const double candidate = face.vertices[static_cast<std::size_t>(corner)]->*axis;
        if (better(candidate, value))
            value = candidate;
    }
    return value;
}

constexpr auto smaller = [](double a, double b) { return a < b; };
constexpr auto larger = [](double a, double b) { return a > b; };

} // namespace

double Face::minX() const {
    return extreme(*this, &Vertex::x, smaller);
}
double Face::maxX() const {
    return extreme(*this, &Vertex::x, larger);
}
double Face::minY() const {
    return extreme(*this, &Vertex::y, smaller);
}
double Face::maxY() const {
    return extreme(*this, &Vertex::y, larger);
}
double Face::minZ() const {
    return extreme(*this, &Vertex::z, smaller);
}
double Face::maxZ() const {
    return extreme(*this, &Vertex::z, larger);
}

MeshHolder& sceneMeshHolder() {
    assert(meshHolderTable[0] != nullptr);
    return *meshHolderTable[0];
}

int appendVertex(double x, double y, double z) {
    if (VertexTable.count >= MaxVertices || !isVertexPosition(x, y, z))
        return 0;
    const int slot = VertexTable.count;
    VertexTable.append().attach(sceneMeshHolder(), x, y, z, slot);
    return 1;
}

std::vector<int> facesTouching(const bool* listed) {
    // Every index is written and the count moves on only for a face found: whether a face
    // is found is a coin toss for a move's walk, which a branch would guess wrong often.
    std::vector<int> faces(static_cast<std::size_t>(FaceTable.count));
    std::size_t found = 0;
    for (int i = 0; i < FaceTable.count; ++i) {
        const CornerList& face = FaceTable.digest(i);
        // The flags as numbers, or'ed together without the stops of ||.
        const auto flag = [listed](std::uint16_t v) { return static_cast<unsigned>(listed[v]); };
        unsigned touches = 0;
        if (face.count == MaxFaceVertices) {
            const auto& c = face.corner;
            static_assert(MaxFaceVertices == 8);
            touches = ((flag(c[0]) | flag(c[1])) | (flag(c[2]) | flag(c[3]))) |
                      ((flag(c[4]) | flag(c[5])) | (flag(c[6]) | flag(c[7])));
        } else {
            for (std::size_t k = 0; k < face.count; ++k)
                touches |= flag(face.corner[k]);
        }
        faces[found] = i;
        found += touches;
    }
    faces.resize(found);
    return faces;
}

void clearVertexSelection() {
    for (int k = 0; k < VertexSelection.count; ++k) {
        const int index = VertexSelection[k];
        VertexTable[index].displayState = 1;
        VertexSelection.listed[static_cast<std::size_t>(index)] = false;
    }
    VertexSelection.count = 0;
}

void toggleVertexSelection(int index) {
    assert(index >= 0 && index < VertexTable.count);
    auto& entries = VertexSelection.entries;
    const auto flag = static_cast<std::size_t>(index);
    if (VertexSelection.listed[flag]) {
        // Scan from the end: the vertex toggled off is usually the one picked last.
        int position = VertexSelection.count - 1;
        while (entries[static_cast<std::size_t>(position)] != index)
            --position;
        for (int k = position + 1; k < VertexSelection.count; ++k)
            entries[static_cast<std::size_t>(k - 1)] = entries[static_cast<std::size_t>(k)];
        --VertexSelection.count;
        VertexSelection.listed[flag] = false;
        VertexTable[index].displayState = 1;
    } else {
        entries[static_cast<std::size_t>(VertexSelection.count++)] = index;
        VertexSelection.listed[flag] = true;
        VertexTable[index].displayState = 2;
    }
}

void toggleVertexSelections(std::span<const int> indices) {
    auto& entries = VertexSelection.entries;
    std::vector<int> added;
    bool removed = false;
    for (const int index : indices) {
        assert(index >= 0 && index < VertexTable.count);
        const auto flag = static_cast<std::size_t>(index);
        if (VertexSelection.listed[flag]) {
            VertexSelection.listed[flag] = false;
            VertexTable[index].displayState = 1;
            removed = true;
        } else {
            added.push_back(index);
        }
    }
    if (removed) {
        int kept = 0;
        for (int k = 0; k < VertexSelection.count; ++k) {
            const int index = entries[static_cast<std::size_t>(k)];
            if (VertexSelection.listed[static_cast<std::size_t>(index)])
                entries[static_cast<std::size_t>(kept++)] = index;
        }
        VertexSelection.count = kept;
    }
    for (const int index : added) {
        entries[static_cast<std::size_t>(VertexSelection.count++)] = index;
        VertexSelection.listed[static_cast<std::size_t>(index)] = true;
        VertexTable[index].displayState = 2;
    }
}

void clearFaceSelection() {
    for (int k = 0; k < FaceSelection.count; ++k)
        FaceSelection.listed[static_cast<std::size_t>(FaceSelection[k])] = false;
    FaceSelection.count = 0;
}

void selectFace(int index) {
    assert(index >= 0 && index < FaceTable.count);
    const auto flag = static_cast<std::size_t>(index);
    if (FaceSelection.listed[flag])
        return;
    FaceSelection.entries[static_cast<std::size_t>(FaceSelection.count++)] = index;
    FaceSelection.listed[flag] = true;
}

void hideSelectedVertices() {
    for (int k = 0; k < VertexSelection.count; ++k)
        VertexTable[VertexSelection[k]].hidden = 1;
}

void showAllVertices() {
    for (int i = 0; i < VertexTable.count; ++i)
        VertexTable[i].hidden = 0;
}

void setVertexSelectionList(std::span<const int> indices) {
    for (int k = 0; k < VertexSelection.count; ++k)
        VertexSelection.listed[static_cast<std::size_t>(VertexSelection[k])] = false;
    VertexSelection.count = 0;
    for (const int index : indices) {
        assert(index >= 0 && index < VertexTable.count);
        VertexSelection.entries[static_cast<std::size_t>(VertexSelection.count++)] = index;
        VertexSelection.listed[static_cast<std::size_t>(index)] = true;
    }
}

void replaceVertexSelectionTail(int keep, std::span<const int> tail) {
    assert(keep >= 0 && keep <= VertexSelection.count);
    for (int k = keep; k < VertexSelection.count; ++k) {
        const int index = VertexSelection[k];
        VertexSelection.listed[static_cast<std::size_t>(index)] = false;
        VertexTable[index].displayState = 1;
    }
    VertexSelection.count = keep;
    for (const int index : tail) {
        assert(index >= 0 && index < VertexTable.count && !VertexSelection.contains(index));
        VertexSelection.entries[static_cast<std::size_t>(VertexSelection.count++)] = index;
        VertexSelection.listed[static_cast<std::size_t>(index)] = true;
        VertexTable[index].displayState = 2;
    }
}

void replaceFaceSelectionTail(int keep, std::span<const int> tail) {
    assert(keep >= 0 && keep <= FaceSelection.count);
    for (int k = keep; k < FaceSelection.count; ++k)
        FaceSelection.listed[static_cast<std::size_t>(FaceSelection[k])] = false;
    FaceSelection.count = keep;
    for (const int index : tail) {
        assert(index >= 0 && index < FaceTable.count && !FaceSelection.contains(index));
        FaceSelection.entries[static_cast<std::size_t>(FaceSelection.count++)] = index;
        FaceSelection.listed[static_cast<std::size_t>(index)] = true;
    }
}
