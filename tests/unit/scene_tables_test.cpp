// The record tables' storage: one block with every record at a fixed address, records moved
// only by compaction and insertion and then with every field, the tail destroyed with its
// mesh faces. And the making of a face with all its corners at once, which must leave the
// mesh builder as adding the corners one by one and then computing the normal does.
#include "scene/editing.h"
#include "scene/holders.h"
#include "scene/model.h"
#include "support/scene_support.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cctype>
#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace {

using scene_test::cornerListMismatch;
using scene_test::meshMismatch;
using scene_test::resetScene;

// The reference count of a mesh face, left as it was.
platform::ULONG referencesOf(rm::IDirect3DRMFace* face) {
    face->AddRef();
    return face->Release();
}

// Every field of a face, compared exactly (colours bit for bit).
struct FaceFields {
    std::array<std::uint64_t, 6> colours{};
    rm::IDirect3DRMFace* meshFace = nullptr;
    std::array<Vertex*, MaxFaceVertices> vertices{};
    MeshHolder* owner = nullptr;
    std::array<int, MaxFaceVertices> meshVertexIndex{};
    std::array<int, MaxFaceVertices> normalIndex{};
    int vertexCount = 0;
    int rebuildMark = 0;
    int faceIndex = 0;
    bool keepsNormal = false;
    bool operator==(const FaceFields&) const = default;
};

FaceFields fieldsOf(const Face& face) {
    return {{std::bit_cast<std::uint64_t>(face.red), std::bit_cast<std::uint64_t>(face.green),
             std::bit_cast<std::uint64_t>(face.blue), std::bit_cast<std::uint64_t>(face.secondRed),
             std::bit_cast<std::uint64_t>(face.secondBlue),
             std::bit_cast<std::uint64_t>(face.secondGreen)},
            face.meshFace,
            face.vertices,
            face.owner,
            face.meshVertexIndex,
            face.normalIndex,
            face.vertexCount,
            face.rebuildMark,
            face.faceIndex,
            face.keepsNormal};
}

// A test name from a case's name.
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

void makeFace(std::initializer_list<int> corners) {
    setVertexSelectionList(std::vector<int>(corners));
    ASSERT_EQ(createFaceFromSelection(), 1);
    clearVertexSelection();
}

// Eight faces whose every field differs from the others'; faces 2 and 5 have their corners
// on one line, so they keep their normal and are counted.
std::vector<FaceFields> eightDistinctFaces() {
    resetScene();
    for (int i = 0; i < 8; ++i)
        appendVertex(i, (i * i) % 5, -0.5 * i);
    appendVertex(0, 10, 0);
    appendVertex(0, 11, 0);
    appendVertex(0, 12, 0);
    for (int f = 0; f < 8; ++f) {
        if (f == 2 || f == 5)
            makeFace({8, 9, 10});
        else
            makeFace({f % 6, f % 6 + 1, f % 6 + 2, 8});
        Face& face = FaceTable[f];
        face.setColour(f, 10 + f, 20 + f);
        face.secondRed = 30 + f;
        face.secondBlue = 40 + f;
        face.secondGreen = 50 + f;
        face.rebuildMark = 60 + f;
    }
    std::vector<FaceFields> fields;
    for (int f = 0; f < 8; ++f)
        fields.push_back(fieldsOf(FaceTable[f]));
    return fields;
}

TEST(RecordTables, RecordsStayAtTheirAddressesUpToCapacity) {
    resetScene();
    std::vector<const Vertex*> vertexAddresses;
    for (int i = 0; i < MaxVertices; ++i) {
        ASSERT_EQ(appendVertex(i % 200, (i * 7) % 13, i / 200), 1);
        vertexAddresses.push_back(&VertexTable[i]);
    }
    EXPECT_EQ(appendVertex(0, 0, 0), 0);
    std::vector<const Face*> faceAddresses;
    for (int f = 0; f < MaxFaces; ++f) {
        const int first = f % (MaxVertices - 2);
        setVertexSelectionList(std::array{first, first + 1, first + 2});
        ASSERT_EQ(createFaceFromSelection(), 1);
        faceAddresses.push_back(&FaceTable[f]);
    }
    EXPECT_EQ(createFaceFromSelection(), 0);
    clearVertexSelection();
    ASSERT_EQ(VertexTable.count, MaxVertices);
    ASSERT_EQ(FaceTable.count, MaxFaces);
    // One block: each record right after the previous one, where it was made.
    for (int i = 0; i < MaxVertices; ++i)
        ASSERT_EQ(&VertexTable[i], vertexAddresses[0] + i) << "vertex " << i;
    for (int i = 0; i < MaxVertices; ++i)
        ASSERT_EQ(&VertexTable[i], vertexAddresses[static_cast<std::size_t>(i)]);
    for (int f = 0; f < MaxFaces; ++f) {
        ASSERT_EQ(&FaceTable[f], faceAddresses[0] + f) << "face " << f;
        ASSERT_EQ(&FaceTable[f], faceAddresses[static_cast<std::size_t>(f)]);
        const Face& face = FaceTable[f];
        for (int k = 0; k < face.vertexCount; ++k)
            ASSERT_EQ(face.vertices[static_cast<std::size_t>(k)],
                      &VertexTable[face.cornerIndex(k)]);
    }
    EXPECT_EQ(meshMismatch(), "");
    resetScene();
}

// Which faces are dropped, given as their indices before the compaction.
struct CompactionCase {
    const char* name;
    std::vector<int> dropped;
};

const CompactionCase compactionCases[] = {
    {"none", {}},
    {"the first and the last", {0, 7}},
    {"every other one, a counted face among them", {1, 2, 4, 6}},
    {"a run in the middle", {3, 4, 5}},
    {"all", {0, 1, 2, 3, 4, 5, 6, 7}},
};

void PrintTo(const CompactionCase& c, std::ostream* out) {
    *out << c.name;
}

class Compaction : public ::testing::TestWithParam<CompactionCase> {};

TEST_P(Compaction, KeepsTheOrderAndEveryFieldAndReleasesTheDroppedMeshFaces) {
    const std::vector<FaceFields> before = eightDistinctFaces();
    const int counted = Face::keepingNormalCount;
    std::vector<bool> dropped(8);
    for (const int index : GetParam().dropped)
        dropped[static_cast<std::size_t>(index)] = true;
    std::vector<platform::ULONG> references;
    for (const FaceFields& face : before)
        references.push_back(face.meshFace->AddRef()); // kept alive to be looked at
    std::vector<int> asked;
    std::vector<FaceFields> told; // what `stays` saw, each record at its new place
    FaceTable.removeIf(
        [&](int index) {
            asked.push_back(index);
            return dropped[static_cast<std::size_t>(index)];
        },
        [&](Face& face) {
            EXPECT_EQ(&face, &FaceTable[static_cast<int>(told.size())]);
            told.push_back(fieldsOf(face));
        });
    EXPECT_EQ(asked, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    std::vector<FaceFields> expected;
    int expectedCounted = counted;
    for (std::size_t f = 0; f < before.size(); ++f) {
        // The table's own reference goes with a dropped face, and only with it.
        EXPECT_EQ(referencesOf(before[f].meshFace), references[f] - (dropped[f] ? 1 : 0))
            << "face " << f;
        if (!dropped[f])
            expected.push_back(before[f]);
        else if (before[f].keepsNormal)
            --expectedCounted;
    }
    std::vector<FaceFields> after;
    for (int f = 0; f < FaceTable.count; ++f)
        after.push_back(fieldsOf(FaceTable[f]));
    EXPECT_TRUE(after == expected);
    EXPECT_TRUE(told == expected);
    EXPECT_EQ(cornerListMismatch(), "");
    EXPECT_EQ(Face::keepingNormalCount, expectedCounted);
    for (const FaceFields& face : before)
        face.meshFace->Release();
    resetScene();
}

INSTANTIATE_TEST_SUITE_P(RecordTables, Compaction, ::testing::ValuesIn(compactionCases),
                         caseName<CompactionCase>);

TEST(RecordTables, InsertionOpensNewRecordsAndMovesTheOthersUpUnchanged) {
    const std::vector<FaceFields> before = eightDistinctFaces();
    const int counted = Face::keepingNormalCount;
    // New records at 0, 4 and 9 of the eleven: the old ones fill 1-3, 5-8 and 10.
    const std::vector<int> fresh{0, 4, 9};
    std::vector<int> asked;
    FaceTable.insertAt(3, [&](int index) {
        asked.push_back(index);
        return index == 0 || index == 4 || index == 9;
    });
    ASSERT_EQ(FaceTable.count, 11);
    // From the top down, and no further than the lowest new record.
    EXPECT_EQ(asked, (std::vector<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    const FaceFields blank = fieldsOf(Face());
    std::size_t old = 0;
    for (int f = 0; f < FaceTable.count; ++f) {
        const bool isNew = f == 0 || f == 4 || f == 9;
        EXPECT_TRUE(fieldsOf(FaceTable[f]) == (isNew ? blank : before[old])) << "face " << f;
        if (!isNew) {
            EXPECT_EQ(referencesOf(before[old++].meshFace), 2U) << "face " << f;
        }
    }
    EXPECT_EQ(Face::keepingNormalCount, counted);
    EXPECT_EQ(cornerListMismatch(), "");
    resetScene();
}

TEST(RecordTables, InsertionAboveTheLastRecordMovesNothing) {
    const std::vector<FaceFields> before = eightDistinctFaces();
    std::vector<int> asked;
    FaceTable.insertAt(1, [&](int index) {
        asked.push_back(index);
        return index == 8;
    });
    EXPECT_EQ(asked, std::vector<int>{8});
    for (int f = 0; f < 8; ++f)
        EXPECT_TRUE(fieldsOf(FaceTable[f]) == before[static_cast<std::size_t>(f)]);
    resetScene();
}

TEST(RecordTables, TruncationDestroysTheTailAndReleasesItsMeshFaces) {
    const std::vector<FaceFields> before = eightDistinctFaces();
    const int counted = Face::keepingNormalCount;
    const Face* first = &FaceTable[0];
    for (const FaceFields& face : before)
        face.meshFace->AddRef();
    FaceTable.truncate(5);
    ASSERT_EQ(FaceTable.count, 5);
    for (std::size_t f = 0; f < before.size(); ++f)
        EXPECT_EQ(referencesOf(before[f].meshFace), f < 5 ? 3U : 2U) << "face " << f;
    // Face 5, counted, went; face 2 stays.
    EXPECT_EQ(Face::keepingNormalCount, counted - 1);
    for (int f = 0; f < 5; ++f)
        EXPECT_TRUE(fieldsOf(FaceTable[f]) == before[static_cast<std::size_t>(f)]);
    // A record made after the truncation takes the freed slot.
    makeFace({0, 1, 2});
    EXPECT_EQ(&FaceTable[5], first + 5);
    EXPECT_EQ(cornerListMismatch(), "");
    FaceTable.truncate(0);
    EXPECT_EQ(Face::keepingNormalCount, counted - 2);
    // The mesh builder's reference and the test's are left.
    for (const FaceFields& face : before)
        EXPECT_EQ(face.meshFace->Release(), 1U);
    VertexTable.truncate(0);
    EXPECT_EQ(VertexTable.count, 0);
    resetScene();
}

// What a face's making leaves: the face's fields (corners as table indices, -1 for none
// or for a vertex outside the table), the mesh face's corners, every normal of the mesh
// builder bit for bit and the holder's normal count.
struct Made {
    int vertexCount = 0;
    std::array<int, MaxFaceVertices> corners{};
    std::array<int, MaxFaceVertices> meshVertexIndex{};
    std::array<int, MaxFaceVertices> normalIndex{};
    bool keepsNormal = false;
    int counted = 0;
    std::vector<std::pair<int, int>> meshCorners;
    std::vector<std::array<std::uint32_t, 3>> normals;
    int holderNormals = 0;
    bool operator==(const Made&) const = default;
};

// The vertices of the cases: a square in y = 0, a line along x, a point on the square.
constexpr std::array<std::array<double, 3>, 10> casePositions{{{0, 0, 0},
                                                               {1, 0, 0},
                                                               {1, 0, 1},
                                                               {0, 0, 1},
                                                               {2, 0, 0},
                                                               {3, 0, 0},
                                                               {0.5, 0, 0.5},
                                                               {0, 2, 0},
                                                               {1, 3, 1},
                                                               {4, 0, 0}}};
constexpr int Stray = -1; // a vertex outside the table, whose corner the mesh face refuses

struct CornersCase {
    const char* name;
    std::vector<int> corners;
    bool withMeshFace;
};

const CornersCase cornersCases[] = {
    {"a planar square", {0, 1, 2, 3}, true},
    {"the first three corners on one line", {0, 1, 4, 2}, true},
    {"every corner on one line", {0, 1, 4, 5}, true},
    {"three corners, two of them at one place", {0, 0, 2}, true},
    {"nine corners, the ninth not taken", {0, 1, 2, 3, 6, 7, 8, 4, 5}, true},
    {"two corners", {0, 2}, true},
    {"a corner the mesh face refuses", {0, 1, Stray, 2, 3}, true},
    {"the only plane through the refused corner", {0, 1, Stray, 5}, true},
    {"a face without a mesh face refuses every corner", {0, 1, 2, 3}, false},
};

Made make(const CornersCase& c, bool atOnce) {
    resetScene();
    for (const auto& p : casePositions)
        appendVertex(p[0], p[1], p[2]);
    Vertex stray;
    stray.x = 5;
    stray.y = 7;
    stray.z = -3;
    stray.meshIndex = 1000;
    Face& face = FaceTable.append();
    if (c.withMeshFace)
        face.attach(sceneMeshHolder());
    else
        face.owner = &sceneMeshHolder();
    std::vector<Vertex*> corners;
    for (const int index : c.corners)
        corners.push_back(index == Stray ? &stray : &VertexTable[index]);
    if (atOnce) {
        face.addCornersWithNormal(corners);
    } else {
        for (Vertex* vertex : corners)
            face.addVertex(*vertex);
        if (face.vertexCount >= 3)
            face.computeNormal();
    }
    Made made;
    made.vertexCount = face.vertexCount;
    for (std::size_t k = 0; k < MaxFaceVertices; ++k) {
        const Vertex* vertex = face.vertices[k];
        made.corners[k] = vertex == nullptr || vertex == &stray ? -1 : vertex->tableIndex;
    }
    made.meshVertexIndex = face.meshVertexIndex;
    made.normalIndex = face.normalIndex;
    made.keepsNormal = face.keepsNormal;
    made.counted = Face::keepingNormalCount;
    if (face.meshFace != nullptr)
        for (int k = 0; k < face.meshFace->GetVertexCount(); ++k)
            made.meshCorners.emplace_back(face.meshFace->vertexIndex(k),
                                          face.meshFace->normalIndex(k));
    const rm::IDirect3DRMMeshBuilder* builder = sceneMeshHolder().meshBuilder;
    for (int n = 0; n < builder->GetNormalCount(); ++n) {
        const rm::D3DVECTOR v = builder->normal(n);
        made.normals.push_back({std::bit_cast<std::uint32_t>(v.x),
                                std::bit_cast<std::uint32_t>(v.y),
                                std::bit_cast<std::uint32_t>(v.z)});
    }
    made.holderNormals = sceneMeshHolder().normalCount;
    resetScene();
    return made;
}

void PrintTo(const CornersCase& c, std::ostream* out) {
    *out << c.name;
}

class CornersAtOnce : public ::testing::TestWithParam<CornersCase> {};

TEST_P(CornersAtOnce, LeaveWhatAddingThemOneByOneThenComputingTheNormalLeaves) {
    const Made oneByOne = make(GetParam(), false);
    const Made atOnce = make(GetParam(), true);
    EXPECT_EQ(atOnce.vertexCount, oneByOne.vertexCount);
    EXPECT_EQ(atOnce.corners, oneByOne.corners);
    EXPECT_EQ(atOnce.meshVertexIndex, oneByOne.meshVertexIndex);
    EXPECT_EQ(atOnce.normalIndex, oneByOne.normalIndex);
    EXPECT_EQ(atOnce.keepsNormal, oneByOne.keepsNormal);
    EXPECT_EQ(atOnce.counted, oneByOne.counted);
    EXPECT_EQ(atOnce.meshCorners, oneByOne.meshCorners);
    EXPECT_EQ(atOnce.normals, oneByOne.normals);
    EXPECT_EQ(atOnce.holderNormals, oneByOne.holderNormals);
}

INSTANTIATE_TEST_SUITE_P(Faces, CornersAtOnce, ::testing::ValuesIn(cornersCases),
                         caseName<CornersCase>);

} // namespace
