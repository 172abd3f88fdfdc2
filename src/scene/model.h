// The editable mesh: one record per vertex and per face, the two global tables that own
// them and the two selections. Every change to a record is passed on at once to the
// mesh builder of the scene's MeshHolder, so the perspective view always shows the model.
//
// Everywhere in the program a vertex or a face is named by its index in its table. The
// model is used from one thread only.
#pragma once

#include "rm/d3drm.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <utility>
#include <vector>

class MeshHolder;
struct CornerList;

constexpr int MaxVertices = 32000;
constexpr int MaxFaces = 32000;
constexpr int MaxFaceVertices = rm::MaxFaceCorners; // the engine's limit is the model's

class Vertex {
public:
    // The fields every view and pick reads come first, together.
    float x = 0;
    float y = 0;
    float z = 0;
    int hidden = 0;       // 0 shown, anything else hidden
    int displayState = 1; // 1 normal, 2 selected (listed in VertexSelection)
    int wireColour = 255; // packed marker colour in the orthographic views; never changed
    int meshIndex = 0;    // index returned by the mesh builder; equals the VertexTable index
    int tableIndex = 0;
    MeshHolder* owner = nullptr;

    Vertex() = default;
    Vertex(const Vertex&) = delete;
    Vertex& operator=(const Vertex&) = delete;

    // Adds the vertex at (x, y, z), narrowed to floats, to the holder's mesh builder and
    // remembers the holder, the position, the returned meshIndex and tableIndex.
    // Assumes the holder has a mesh builder.
    void attach(MeshHolder& holder, double x, double y, double z, int tableIndex);
    // Each coordinate becomes the float of (coordinate + delta) summed in double, and the
    // mesh builder gets the new position. Face normals are left to the caller.
    void moveBy(double dx, double dy, double dz);
    // Puts the vertex at exactly (x, y, z) and gives the mesh builder that position. Face
    // normals are left to the caller.
    void placeAt(float x, float y, float z);
};

class alignas(64) Face {
public:
    // What the views, the picking and the engine feed read of every face comes first, in
    // the face's first 64 bytes: the corner count, the corners' table indices, the colour.
    // Faces start on cache lines, so a walk over the faces reads one line of each.
    int vertexCount = 0;
    std::array<int, MaxFaceVertices> meshVertexIndex{};
    double red = 0;
    double green = 0;
    double blue = 255;
    std::array<Vertex*, MaxFaceVertices> vertices{};
    rm::IDirect3DRMFace* meshFace = nullptr; // one reference, released by the destructor
    MeshHolder* owner = nullptr;
    // What a move writes of each face it turns, on one cache line: the owner, the
    // normals' indices and keepsNormal (the corners it reads from the table's corner list).
    std::array<int, MaxFaceVertices> normalIndex{};
    // Set by computeNormal when the corners span no plane, so that the face kept the normal
    // it had: its positions alone cannot give that normal back (the history keeps it).
    bool keepsNormal = false;
    double secondRed = 255;
    double secondBlue = 255;
    double secondGreen = 255;
    int rebuildMark = 0;
    int faceIndex = 0; // position among the faces added to the owner's mesh builder
    // How many faces, wherever they are, have keepsNormal set: almost always none, so that
    // whoever looks for them need not look at every face.
    static int keepingNormalCount;

    Face() = default;
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    // Takes every field of `other`, its mesh face reference and its keepsNormal included
    // (keepingNormalCount is unchanged); `other` is left holding no mesh face and not
    // counted, so destroying it releases nothing. The table moves faces this way.
    Face(Face&& other) noexcept;
    ~Face();

    // Creates the face in the holder's mesh builder (CreateFace, AddFace) and takes the
    // holder's next face index. Returns 1. Assumes the holder has a mesh builder.
    int attach(MeshHolder& holder);
    // The VertexTable index of corner k (0 <= k < vertexCount): the mesh index recorded
    // with the corner, which the model keeps equal to the vertex's table index (vertices
    // are only appended, and added to a new mesh builder in table order). The scene file,
    // the face flip, the moves and the views all name a corner's vertex this way.
    int cornerIndex(int k) const { return meshVertexIndex[static_cast<std::size_t>(k)]; }
    // Appends a corner with a normal of its own, placeholder (0, 1, 0). Returns 0 and
    // changes nothing when the face already has 8 corners or the mesh face refuses the
    // corner; 1 otherwise.
    int addVertex(Vertex& vertex);
    // On a face without corners: the same as addVertex on each of `corners` in turn and
    // then, when the face has 3 corners or more, computeNormal; but when every corner is
    // taken, each corner's normal goes to the mesh builder as the computed normal at once
    // instead of a placeholder written over afterwards, which halves the normal writes of
    // every face made. Assumes vertexCount == 0 and a face attached to its holder.
    void addCornersWithNormal(std::span<Vertex* const> corners);
    // Makes `corners` (at most 8) the face's corners, their mesh indices its
    // meshVertexIndex, without the mesh builder: for a record that a rebuild of the mesh
    // builder will attach. Assumes live vertices.
    void takeCorners(std::span<Vertex* const> corners);
    // Stores the colour and sends it, divided by 255, to the mesh face.
    void setColour(int r, int g, int b);
    // Stores the colour only.
    void storeColour(int r, int g, int b);
    // Sends the stored colour, divided by 255, to the mesh face.
    void applyColour();
    // Sets every corner's normal to the unit geometric normal of the first three corners,
    // n = (P1 - P2) x (P1 - P0); the face is taken to be planar. When those corners
    // coincide or lie on one line, the first pair of later corners (j, k), j < k, in the
    // order (1, 3), (1, 4), ..., (2, 3), (2, 4), ..., that does not lie on one line with
    // corner 0 takes the place of corners 1 and 2. When every corner lies on one line the
    // normals are left as they are, so no NaN reaches the mesh builder, and keepsNormal is
    // set (cleared when a normal is set). Needs 3 corners.
    void computeNormal();
    // computeNormal, with the corners read from `corners`, which must be this face's
    // corner list (FaceTable.digest of its index): the same normals, the same keepsNormal,
    // but the face's corner pointers are not read, so a walk over the corner lists touches
    // only the cache line of the face that the move writes.
    void computeNormalFrom(const CornerList& corners);
    // Re-creates the face in `holder` after the old mesh builder was discarded: the old
    // mesh face is released, the corners are added again in their order, the stored
    // colour applied and the normal computed. Returns 1.
    int rebuild(MeshHolder& holder);
    // Smallest or largest coordinate over the corners; needs at least one corner.
    double minX() const;
    double maxX() const;
    double minY() const;
    double maxY() const;
    double minZ() const;
    double maxZ() const;

private:
    // Every member that changes the corners ends here, so that the FaceTable's corner
    // list of this face (when it is one of the table's) follows.
    void noteCorners() const;
};

// A face's corners as VertexTable indices and their count, in 18 bytes: the walks over
// every face that need only the corners (picking, finding the faces a move touched) read
// these, side by side, instead of one cache line of each 256-byte face record.
struct CornerList {
    std::array<std::uint16_t, MaxFaceVertices> corner{}; // unused entries are 0
    std::uint16_t count = 0;

    // Face::cornerIndex of every corner and the face's vertexCount.
    static CornerList of(const Face& face) {
        CornerList list;
        list.count = static_cast<std::uint16_t>(face.vertexCount);
        for (int k = 0; k < face.vertexCount; ++k)
            list.corner[static_cast<std::size_t>(k)] =
                static_cast<std::uint16_t>(face.cornerIndex(k));
        return list;
    }
    bool operator==(const CornerList&) const = default;
};
static_assert(MaxVertices <= 65536, "a corner list names vertices in 16 bits");

// What a RecordTable keeps of each record besides the record: nothing.
struct NoDigest {
    struct Entry {};
    static constexpr bool kept = false;
    template <class Record>
    static Entry of(const Record&) {
        return {};
    }
};
// The FaceTable keeps each face's CornerList.
struct CornerDigest {
    using Entry = CornerList;
    static constexpr bool kept = true;
    static Entry of(const Face& face) { return CornerList::of(face); }
};

// Owns its records, which live in one block inside the table, record `index` at the same
// address for as long as it is live: a Vertex* or a Face& stays valid until that record is
// destroyed or moved. Live records are 0 .. count - 1; the slots after them hold no
// object. The block is part of the table itself, so a table is for static storage (the
// program's two are globals): pages of it that no record ever used take no memory.
// `count` is read by anyone and changed only by the functions below.
//
// With a Digest that keeps one, the table also keeps Digest::of(record) of every live
// record, side by side in index order (digest(index)): renewed when a record is made or
// moved by the table, and by renew(record) for a record changed in place, which the
// record's own members that change what the digest says call.
template <class Record, int Capacity, class Digest = NoDigest>
class RecordTable {
public:
    int count = 0;

    RecordTable() = default;
    RecordTable(const RecordTable&) = delete;
    RecordTable& operator=(const RecordTable&) = delete;
    // Destroys the live records, first to last.
    ~RecordTable() { truncate(0); }

    // Record `index`; assumes 0 <= index < count.
    Record& operator[](int index) const { return *slot(index); }

    using DigestEntry = typename Digest::Entry;
    // Digest::of(record `index`) as of its last renewal; assumes 0 <= index < count.
    const DigestEntry& digest(int index) const { return digests[static_cast<std::size_t>(index)]; }
    // Renews the digest of `record` when it is a live record of this table; any other
    // record is left alone.
    void renew(const Record& record) {
        if constexpr (Digest::kept) {
            const auto* first = reinterpret_cast<const std::byte*>(storage);
            const auto* at = reinterpret_cast<const std::byte*>(&record);
            if (at < first || at >= first + sizeof(Record) * static_cast<std::size_t>(count))
                return;
            const auto index = static_cast<std::size_t>(at - first) / sizeof(Record);
            digests[index] = Digest::of(record);
        }
    }

    // Constructs a default record in slot `count`, counts it and returns it. Assumes
    // count < Capacity.
    Record& append() {
        Record* record = ::new (place(count)) Record();
        if constexpr (Digest::kept)
            digests[static_cast<std::size_t>(count)] = Digest::of(*record);
        ++count;
        return *record;
    }
    // Destroys the records from `keep` to the last, in that order, and keeps `keep`.
    // Assumes 0 <= keep <= count.
    void truncate(int keep) {
        for (int i = keep; i < count; ++i)
            slot(i)->~Record();
        count = keep;
    }
    // Destroys each record whose index (as it was before the call) `drop(index)` names,
    // in index order, and moves the others down so that they keep their order: one pass,
    // each record moved at most once. Needs a Record that can be moved.
    template <class Drop>
    void removeIf(Drop drop) {
        removeIf(drop, [](Record&) {});
    }
    // The same, and `stays(record)` on each record that stays, in order, as soon as it is
    // at its new index (while it is in the cache, for a pass over every record).
    template <class Drop, class Stays>
    void removeIf(Drop drop, Stays stays) {
        int kept = 0;
        for (int i = 0; i < count; ++i) {
            Record* record = slot(i);
            if (drop(i)) {
                record->~Record();
            } else {
                if (kept != i)
                    relocate(*record, kept);
                stays(*slot(kept));
                ++kept;
            }
        }
        count = kept;
    }
    // Makes room for `added` new default records among the live ones, which keep their
    // order: the table grows by `added`, and going down from the new last index,
    // `isNew(index)` says whether a new record takes that index; the live records fill the
    // others. It is asked about each index at most once, from the top down, until all
    // `added` are placed; the records below the lowest new one stay where they are.
    // Assumes count + added <= Capacity and that `isNew` names exactly `added` indices.
    template <class IsNew>
    void insertAt(int added, IsNew isNew) {
        int source = count - 1;
        count += added;
        for (int target = count - 1; added > 0; --target) {
            if (isNew(target)) {
                const Record* record = ::new (place(target)) Record();
                if constexpr (Digest::kept)
                    digests[static_cast<std::size_t>(target)] = Digest::of(*record);
                --added;
            } else {
                relocate(*slot(source--), target);
            }
        }
    }

private:
    // Where slot `index` begins, whether or not it holds a record.
    void* place(int index) const {
        return const_cast<std::byte*>(storage) + sizeof(Record) * static_cast<std::size_t>(index);
    }
    // The live record in slot `index`.
    Record* slot(int index) const { return std::launder(static_cast<Record*>(place(index))); }
    // Moves `record` into the empty slot `index` and ends the moved-from object.
    void relocate(Record& record, int index) {
        const Record* moved = ::new (place(index)) Record(std::move(record));
        record.~Record();
        if constexpr (Digest::kept)
            digests[static_cast<std::size_t>(index)] = Digest::of(*moved);
    }

    alignas(Record) std::byte storage[sizeof(Record) * static_cast<std::size_t>(Capacity)];
    std::array<DigestEntry, Digest::kept ? static_cast<std::size_t>(Capacity) : 0> digests{};
};

// Table indices in the order they were selected, each at most once, with a membership
// flag per table index so that lookups take constant time.
template <int Capacity>
struct IndexSelection {
    std::array<int, Capacity> entries{};
    std::array<bool, Capacity> listed{};
    int count = 0;

    bool contains(int index) const { return listed[static_cast<std::size_t>(index)]; }
    int operator[](int position) const { return entries[static_cast<std::size_t>(position)]; }
};

using VertexTableType = RecordTable<Vertex, MaxVertices>;
using FaceTableType = RecordTable<Face, MaxFaces, CornerDigest>;
using VertexSelectionType = IndexSelection<MaxVertices>;
using FaceSelectionType = IndexSelection<MaxFaces>;

extern VertexTableType VertexTable;
extern FaceTableType FaceTable;
extern VertexSelectionType VertexSelection;
extern FaceSelectionType FaceSelection;

// Inline: every face made or loaded comes here.
inline void Face::noteCorners() const {
    FaceTable.renew(*this);
}

// The scene's current MeshHolder (entry 0 of the mesh-holder table). Assumes the
// retained-mode scene was built.
MeshHolder& sceneMeshHolder();

// Whether a coordinate narrowed to a float is finite, and whether (x, y, z) is on every
// axis: the only positions a vertex takes, since an infinity can be neither drawn nor read
// back from a saved file. Every position the model or a scene file offers is checked here.
// Inline: the file's reading asks this of every coordinate.
inline bool isVertexCoordinate(double value) {
    return std::isfinite(static_cast<float>(value));
}
inline bool isVertexPosition(double x, double y, double z) {
    return isVertexCoordinate(x) && isVertexCoordinate(y) && isVertexCoordinate(z);
}
// Creates a vertex in the next VertexTable slot and attaches it to the scene's
// MeshHolder. Returns 1, or 0 without any change when the table is full or the position
// fails isVertexPosition.
int appendVertex(double x, double y, double z);
// The indices, in table order, of the faces with a corner whose entry in `listed` (by
// VertexTable index, VertexTable.count entries) is true. Reads only the table's corner
// lists, and takes no branch that depends on the flags but one per face found.
std::vector<int> facesTouching(const bool* listed);
// Sets displayState 1 on every selected vertex, then empties VertexSelection.
void clearVertexSelection();
// Removes `index` from VertexSelection (later entries keep their order) and shows it as
// normal, or appends it and shows it as selected. Assumes a live vertex index.
void toggleVertexSelection(int index);
// The same as toggleVertexSelection on each of `indices` in turn, in one pass over the
// selection however many are toggled off: the kept entries stay in their order and the
// newly selected ones follow in the order given. Assumes live, distinct indices.
void toggleVertexSelections(std::span<const int> indices);
void clearFaceSelection();
// Appends `index` to FaceSelection unless it is listed. Assumes a live face index.
void selectFace(int index);
// hidden = 1 on every selected vertex; the selection stays.
void hideSelectedVertices();
// hidden = 0 on every vertex.
void showAllVertices();

// Keeps the first `keep` entries of VertexSelection and lists `tail` after them: the
// vertices dropped are shown as normal, those of `tail` as selected. Assumes keep is at
// most the count, and live, distinct indices in `tail` that the kept entries do not list.
void replaceVertexSelectionTail(int keep, std::span<const int> tail);
// The same for FaceSelection. Assumes live face indices.
void replaceFaceSelectionTail(int keep, std::span<const int> tail);

// Makes VertexSelection exactly `indices`, without touching any displayState: the grid
// builds its faces this way. Assumes live, distinct indices.
void setVertexSelectionList(std::span<const int> indices);
