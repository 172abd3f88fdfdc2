// The scene file: bytes against hand-made files, round trips, refused files and what a
// refused or failed load or save leaves behind.
#include "scene/editing.h"
#include "scene/file_access.h"
#include "scene/holders.h"
#include "scene/model.h"
#include "scene/scene_file.h"
#include "support/scene_support.h"

#include <gtest/gtest.h>

#include <bit>
#include <csignal>
#include <filesystem>
#include <limits>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using scene_test::Bytes;
using scene_test::readFileBytes;
using scene_test::resetScene;
using scene_test::writeFileBytes;
using Path = std::filesystem::path;

void select(std::initializer_list<int> indices) {
    for (const int index : indices)
        toggleVertexSelection(index);
}

void addFace(std::initializer_list<int> corners) {
    clearVertexSelection();
    select(corners);
    createFaceFromSelection();
    clearVertexSelection();
}

std::vector<std::uint8_t> triangleFile() {
    return Bytes()
        .header(3, 1)
        .vertex(0, 0, 0)
        .vertex(1, 0, 0, 1)
        .vertex(0, 0, 1)
        .face({0, 1, 2}, 33, 45, 88)
        .bytes;
}

class SceneFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetScene();
        folder = scene_test::freshFolder(
            std::string("scene_file_") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    std::string file(const char* name) const { return (folder / name).string(); }

    Path folder;
};

TEST_F(SceneFileTest, AnEmptySceneIsTheHeaderAlone) {
    const auto expected = Bytes().header(0, 0).bytes;
    ASSERT_EQ(expected.size(), 33u);
    ASSERT_EQ(writeSceneFile(file("empty.KVL").c_str()), 1);
    EXPECT_EQ(readFileBytes(file("empty.KVL")), expected);
    generateGrid();
    EXPECT_EQ(readSceneFile(file("empty.KVL").c_str()), 1);
    EXPECT_EQ(VertexTable.count, 0);
    EXPECT_EQ(FaceTable.count, 0);
}

TEST_F(SceneFileTest, ATriangleIsWrittenByteForByte) {
    appendVertex(0, 0, 0);
    appendVertex(1, 0, 0);
    appendVertex(0, 0, 1);
    VertexTable[1].hidden = 1;
    addFace({0, 1, 2});
    FaceTable[0].setColour(33, 45, 88);
    ASSERT_EQ(writeSceneFile(file("triangle.KVL").c_str()), 1);
    const auto expected = triangleFile();
    ASSERT_EQ(expected.size(), 131u);
    EXPECT_EQ(readFileBytes(file("triangle.KVL")), expected);
}

TEST_F(SceneFileTest, AHandMadeTriangleLoadsThroughTheModel) {
    writeFileBytes(file("triangle.KVL"), triangleFile());
    select({});
    ASSERT_EQ(readSceneFile(file("triangle.KVL").c_str()), 1);
    ASSERT_EQ(VertexTable.count, 3);
    ASSERT_EQ(FaceTable.count, 1);
    EXPECT_EQ(VertexTable[1].x, 1.0f);
    EXPECT_EQ(VertexTable[1].hidden, 1);
    EXPECT_EQ(FaceTable[0].red, 33);
    EXPECT_EQ(FaceTable[0].blue, 88);
    const rm::D3DVECTOR n = sceneMeshHolder().meshBuilder->normal(FaceTable[0].normalIndex[2]);
    EXPECT_EQ(n.y, -1);
    EXPECT_EQ(scene_test::meshMismatch(), "");
}

TEST_F(SceneFileTest, SaveAndLoadKeepEverythingTheFileHolds) {
    const float awkward[] = {0.1f,
                             -0.0f,
                             std::numeric_limits<float>::denorm_min(),
                             std::numeric_limits<float>::max(),
                             -1e-30f,
                             3.14159274f};
    for (const float x : awkward)
        appendVertex(x, -x, x / 3);
    generateGrid();
    VertexTable[2].hidden = 1;
    VertexTable[4].hidden = -1; // only its low 8 bits are stored: 255, read back signed
    select({0, 1, 2, 3, 4, 5, 6, 7});
    createFaceFromSelection();
    FaceTable[FaceTable.count - 1].setColour(300, 0, 255);
    clearVertexSelection();
    select({9, 3});
    selectFace(5);
    ASSERT_EQ(writeSceneFile(file("scene.KVL").c_str()), 1);
    const auto saved = readFileBytes(file("scene.KVL"));
    std::vector<std::array<std::uint32_t, 4>> vertices;
    for (int i = 0; i < VertexTable.count; ++i)
        vertices.push_back({std::bit_cast<std::uint32_t>(VertexTable[i].x),
                            std::bit_cast<std::uint32_t>(VertexTable[i].y),
                            std::bit_cast<std::uint32_t>(VertexTable[i].z),
                            static_cast<std::uint32_t>(VertexTable[i].hidden)});
    vertices[4][3] = static_cast<std::uint32_t>(-1);

    ASSERT_EQ(readSceneFile(file("scene.KVL").c_str()), 1);
    ASSERT_EQ(VertexTable.count, static_cast<int>(vertices.size()));
    for (int i = 0; i < VertexTable.count; ++i) {
        const std::array<std::uint32_t, 4> loaded{
            std::bit_cast<std::uint32_t>(VertexTable[i].x),
            std::bit_cast<std::uint32_t>(VertexTable[i].y),
            std::bit_cast<std::uint32_t>(VertexTable[i].z),
            static_cast<std::uint32_t>(VertexTable[i].hidden)};
        EXPECT_EQ(loaded, vertices[static_cast<std::size_t>(i)]) << "vertex " << i;
        EXPECT_EQ(VertexTable[i].displayState, 1);
    }
    EXPECT_EQ(FaceTable[FaceTable.count - 1].vertexCount, 8);
    EXPECT_EQ(FaceTable[FaceTable.count - 1].red, 44); // 300 is stored as its low byte
    EXPECT_EQ(VertexSelection.count, 0);
    EXPECT_EQ(FaceSelection.count, 0);
    EXPECT_EQ(scene_test::meshMismatch(), "");
    ASSERT_EQ(writeSceneFile(file("again.KVL").c_str()), 1);
    EXPECT_EQ(readFileBytes(file("again.KVL")), saved);
}

TEST_F(SceneFileTest, EveryTruncatedPrefixIsRefused) {
    generateGrid();
    addFace({0, 1, 2});
    const auto good = encodeScene();
    for (std::size_t length = 0; length < good.size(); ++length)
        ASSERT_FALSE(parseSceneFile(std::span(good).first(length))) << "prefix " << length;
    EXPECT_TRUE(parseSceneFile(good));
}

struct FileCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool loads;
};

std::vector<std::uint8_t> withByte(std::vector<std::uint8_t> bytes, std::size_t at, int value) {
    bytes[at] = static_cast<std::uint8_t>(value);
    return bytes;
}

TEST_F(SceneFileTest, BadFilesAreRefusedAndGoodOddOnesLoad) {
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const FileCase cases[] = {
        {"signature differs at 0", withByte(triangleFile(), 0, '2'), false},
        {"signature differs at 5", withByte(triangleFile(), 5, 'x'), false},
        {"signature differs at 10", withByte(triangleFile(), 10, 'x'), false},
        {"signature differs at 20", withByte(triangleFile(), 20, '2'), false},
        {"signature differs elsewhere", withByte(withByte(triangleFile(), 1, 'X'), 23, '9'), true},
        {"version 0", withByte(triangleFile(), 24, 0), false},
        {"version 2", withByte(triangleFile(), 24, 2), false},
        {"too many vertices", Bytes().header(32001, 0).bytes, false},
        {"too many faces", Bytes().header(0, 32001).bytes, false},
        {"wrong vertex marker", withByte(triangleFile(), 33 + 26, 0x7E), false},
        {"wrong face marker", withByte(triangleFile(), 33 + 78, 0x7F), false},
        {"face of two corners",
         Bytes()
             .header(3, 1)
             .vertex(0, 0, 0)
             .vertex(1, 0, 0)
             .vertex(0, 1, 0)
             .face({0, 1}, 1, 2, 3)
             .bytes,
         false},
        {"face of minus one corners",
         Bytes().header(1, 1).vertex(0, 0, 0).byte(0x7E).i32(-1).byte(1).byte(2).byte(3).bytes,
         false},
        {"corner past the vertices",
         Bytes()
             .header(3, 1)
             .vertex(0, 0, 0)
             .vertex(1, 0, 0)
             .vertex(0, 1, 0)
             .face({0, 1, 3}, 1, 2, 3)
             .bytes,
         false},
        {"negative corner",
         Bytes()
             .header(3, 1)
             .vertex(0, 0, 0)
             .vertex(1, 0, 0)
             .vertex(0, 1, 0)
             .face({0, -1, 2}, 1, 2, 3)
             .bytes,
         false},
        {"NaN coordinate", Bytes().header(1, 0).vertex(0, nan, 0).bytes, false},
        {"coordinate beyond float", Bytes().header(1, 0).vertex(1e39, 0, 0).bytes, false},
        {"huge corner count past the end",
         Bytes()
             .header(3, 1)
             .vertex(0, 0, 0)
             .vertex(1, 0, 0)
             .vertex(0, 1, 0)
             .byte(0x7E)
             .i32(0x7FFFFFFF)
             .i32(0)
             .i32(1)
             .i32(2)
             .bytes,
         false},
        {"negative counts read no records", Bytes().header(-5, -1).bytes, true},
        {"data after the last record is ignored", Bytes{triangleFile()}.text("tail").bytes, true},
        {"corners after the eighth are dropped",
         Bytes()
             .header(3, 1)
             .vertex(0, 0, 0)
             .vertex(1, 0, 0)
             .vertex(0, 0, 1)
             .face({0, 1, 2, 0, 1, 2, 0, 1, 77, 99}, 9, 8, 7)
             .bytes,
         true},
    };
    appendVertex(5, 6, 7);
    const auto before = encodeScene();
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeFileBytes(file("case.KVL"), c.bytes);
        EXPECT_EQ(parseSceneFile(c.bytes).has_value(), c.loads);
        EXPECT_EQ(readSceneFile(file("case.KVL").c_str()), c.loads ? 1 : 0);
        if (!c.loads) {
            EXPECT_EQ(encodeScene(), before) << "a refused file changed the scene";
        }
        EXPECT_EQ(scene_test::meshMismatch(), "");
        ASSERT_EQ(parseSceneFile(before).has_value(), true);
        applySceneFile(*parseSceneFile(before));
    }
}

TEST_F(SceneFileTest, EightCornersAreKeptFromALongFaceRecord) {
    writeFileBytes(file("long.KVL"), Bytes()
                                         .header(3, 2)
                                         .vertex(0, 0, 0)
                                         .vertex(1, 0, 0)
                                         .vertex(0, 0, 1)
                                         .face({2, 1, 0, 2, 1, 0, 2, 1, 5, 6}, 9, 8, 7)
                                         .face({0, 1, 2}, 1, 2, 3)
                                         .bytes);
    ASSERT_EQ(readSceneFile(file("long.KVL").c_str()), 1);
    ASSERT_EQ(FaceTable.count, 2);
    EXPECT_EQ(FaceTable[0].vertexCount, 8);
    EXPECT_EQ(FaceTable[0].meshVertexIndex[7], 1);
    EXPECT_EQ(FaceTable[0].red, 9);
    EXPECT_EQ(FaceTable[1].blue, 3);
}

TEST_F(SceneFileTest, AMissingOrLockedFileIsRefusedAndTheSceneStays) {
    generateGrid();
    const auto before = encodeScene();
    EXPECT_EQ(readSceneFile(file("missing.KVL").c_str()), 0);
    EXPECT_EQ(readSceneFile(folder.string().c_str()), 0);
    // A named pipe is refused at once: opening it must not wait for a writer.
    ASSERT_EQ(mkfifo(file("pipe.KVL").c_str(), 0600), 0);
    EXPECT_EQ(readSceneFile(file("pipe.KVL").c_str()), 0);
    ASSERT_EQ(writeSceneFile(file("held.KVL").c_str()), 1);
    SceneFile holder;
    ASSERT_EQ(holder.open(file("held.KVL").c_str()), 1);
    newScene();
    EXPECT_EQ(readSceneFile(file("held.KVL").c_str()), 0) << "the file is exclusive while open";
    EXPECT_EQ(VertexTable.count, 0);
    EXPECT_EQ(holder.close(), 1);
    EXPECT_EQ(readSceneFile(file("held.KVL").c_str()), 1);
    EXPECT_EQ(encodeScene(), before);
}

TEST_F(SceneFileTest, AReadOnlyFileLoads) {
    writeFileBytes(file("ro.KVL"), triangleFile());
    std::filesystem::permissions(file("ro.KVL"), std::filesystem::perms::owner_read |
                                                     std::filesystem::perms::group_read);
    SceneFile reader;
    ASSERT_EQ(reader.open(file("ro.KVL").c_str()), 1);
    EXPECT_EQ(reader.access, platform::GENERIC_READ);
    EXPECT_EQ(reader.size, 131u);
    reader.close();
    EXPECT_EQ(readSceneFile(file("ro.KVL").c_str()), 1);
    EXPECT_EQ(FaceTable.count, 1);
}

TEST_F(SceneFileTest, SavingOverAFileKeepsItsPermissions) {
    writeFileBytes(file("private.KVL"), triangleFile());
    const auto privateMode =
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
    std::filesystem::permissions(file("private.KVL"), privateMode);
    generateGrid();
    ASSERT_EQ(writeSceneFile(file("private.KVL").c_str()), 1);
    EXPECT_EQ(std::filesystem::status(file("private.KVL")).permissions(), privateMode);
    EXPECT_EQ(readFileBytes(file("private.KVL")), encodeScene());
}

TEST_F(SceneFileTest, AFailedSaveLeavesTheExistingFileAndNoTemporaryFile) {
    writeFileBytes(file("keep.KVL"), triangleFile());
    generateGrid();
    EXPECT_EQ(writeSceneFile((folder / "no such folder" / "x.KVL").string().c_str()), 0);
    EXPECT_EQ(writeSceneFile(folder.string().c_str()), 0);

    // A file size limit makes the write stop part way, as a full disk does.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int result = writeSceneFile(file("keep.KVL").c_str());
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(readFileBytes(file("keep.KVL")), triangleFile());
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++files;
    EXPECT_EQ(files, 1) << "a temporary file was left behind";
    EXPECT_EQ(writeSceneFile(file("keep.KVL").c_str()), 1);
    EXPECT_EQ(readFileBytes(file("keep.KVL")), encodeScene());
}

TEST_F(SceneFileTest, SceneFileReadsValuesAtOffsetsAndInSequence) {
    writeFileBytes(file("values.KVL"), Bytes().header(0x01020304, -7).f64(-2.5).bytes);
    SceneFile reader;
    EXPECT_EQ(reader.open(file("missing.KVL").c_str()), 0);
    EXPECT_EQ(reader.close(), 1);
    ASSERT_EQ(reader.open(file("values.KVL").c_str()), 1);
    EXPECT_EQ(reader.readByte(24), 1);
    EXPECT_EQ(reader.readInt32(25), 0x01020304);
    EXPECT_EQ(reader.readInt32(-1), -7);
    EXPECT_EQ(reader.readDouble(-1), -2.5);
    EXPECT_EQ(reader.readByte(0), '1');
    EXPECT_FALSE(reader.readFailed());
    reader.readDouble(38);
    EXPECT_TRUE(reader.readFailed()) << "a read past the end is reported";
    EXPECT_EQ(reader.close(), 1);

    SceneFile writer;
    ASSERT_EQ(writer.create(file("values.KVL").c_str()), 1);
    EXPECT_EQ(writer.size, 0u);
    EXPECT_EQ(readFileBytes(file("values.KVL")).size(), 0u) << "create empties the file";
    writer.writeByte(0x1FF);
    writer.writeInt32(-2);
    writer.writeDouble(1.0);
    EXPECT_EQ(writer.flush(), 1);
    EXPECT_EQ(writer.close(), 1);
    EXPECT_EQ(readFileBytes(file("values.KVL")), Bytes().byte(0xFF).i32(-2).f64(1.0).bytes);
}

} // namespace
