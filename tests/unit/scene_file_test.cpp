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
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// The reason a load of `name` gives, "" when it loads.
std::string loadReason(const std::string& name) {
    SceneFileError error;
    if (readSceneFile(name.c_str(), &error) == 1)
        return "";
    return sceneFileErrorReason(error);
}

std::string saveReason(const std::string& name) {
    SceneFileError error;
    if (writeSceneFile(name.c_str(), &error) == 1)
        return "";
    return sceneFileErrorReason(error);
}

// The names in `folder`, sorted.
std::vector<std::string> namesIn(const Path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Bytes this process has asked the system to read so far.
long long bytesReadByThisProcess() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return -1;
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

TEST_F(SceneFileTest, EveryTruncatedPrefixIsRefusedWhereItEnds) {
    generateGrid();
    addFace({0, 1, 2});
    const auto good = encodeScene();
    for (std::size_t length = 0; length < good.size(); ++length) {
        // A buffer of exactly the prefix's size, so that a read past it is an over-read
        // the sanitizer sees, not a read of the rest of the good file.
        const std::vector<std::uint8_t> prefix(good.begin(),
                                               good.begin() + static_cast<std::ptrdiff_t>(length));
        SceneFileError error;
        ASSERT_FALSE(parseSceneFile(prefix, &error)) << "prefix " << length;
        ASSERT_EQ(sceneFileErrorReason(error),
                  "Le fichier est tronqué à l'octet " + std::to_string(length) + ".");
    }
    EXPECT_TRUE(parseSceneFile(good));
}

struct FileCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool loads;
    std::string reason; // where a refused file is damaged or truncated
};

std::string damagedAt(int byte) {
    return "Le fichier est endommagé à l'octet " + std::to_string(byte) + ".";
}

std::vector<std::uint8_t> withByte(std::vector<std::uint8_t> bytes, std::size_t at, int value) {
    bytes[at] = static_cast<std::uint8_t>(value);
    return bytes;
}

TEST_F(SceneFileTest, BadFilesAreRefusedAndGoodOddOnesLoad) {
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const FileCase cases[] = {
        {"signature differs at 0", withByte(triangleFile(), 0, '2'), false, damagedAt(0)},
        {"signature differs at 5", withByte(triangleFile(), 5, 'x'), false, damagedAt(5)},
        {"signature differs at 10", withByte(triangleFile(), 10, 'x'), false, damagedAt(10)},
        {"signature differs at 20", withByte(triangleFile(), 20, '2'), false, damagedAt(20)},
        {"signature differs elsewhere", withByte(withByte(triangleFile(), 1, 'X'), 23, '9'), true,
         ""},
        {"version 0", withByte(triangleFile(), 24, 0), false, damagedAt(24)},
        {"version 2", withByte(triangleFile(), 24, 2), false, damagedAt(24)},
        {"too many vertices", Bytes().header(32001, 0).bytes, false, damagedAt(25)},
        {"too many faces", Bytes().header(0, 32001).bytes, false, damagedAt(29)},
        {"wrong vertex marker", withByte(triangleFile(), 33 + 26, 0x7E), false, damagedAt(59)},
        {"wrong face marker", withByte(triangleFile(), 33 + 78, 0x7F), false, damagedAt(111)},
        {"face of two corners",
         Bytes()
             .header(3, 1)
             .vertex(0, 0, 0)
             .vertex(1, 0, 0)
             .vertex(0, 1, 0)
             .face({0, 1}, 1, 2, 3)
             .bytes,
         false, damagedAt(112)},
        {"face of minus one corners",
         Bytes().header(1, 1).vertex(0, 0, 0).byte(0x7E).i32(-1).byte(1).byte(2).byte(3).bytes,
         false, damagedAt(60)},
        {"corner past the vertices",
         Bytes()
             .header(3, 1)
             .vertex(0, 0, 0)
             .vertex(1, 0, 0)
             .vertex(0, 1, 0)
             .face({0, 1, 3}, 1, 2, 3)
             .bytes,
         false, damagedAt(124)},
        {"negative corner",
         Bytes()
             .header(3, 1)
             .vertex(0, 0, 0)
             .vertex(1, 0, 0)
             .vertex(0, 1, 0)
             .face({0, -1, 2}, 1, 2, 3)
             .bytes,
         false, damagedAt(120)},
        {"NaN coordinate", Bytes().header(1, 0).vertex(0, nan, 0).bytes, false, damagedAt(42)},
        {"coordinate beyond float", Bytes().header(1, 0).vertex(1e39, 0, 0).bytes, false,
         damagedAt(34)},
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
         false, "Le fichier est tronqué à l'octet 128."},
        {"negative counts read no records", Bytes().header(-5, -1).bytes, true, ""},
        {"data after the last record is ignored", Bytes{triangleFile()}.text("tail").bytes, true,
         ""},
        {"corners after the eighth are dropped",
         Bytes()
             .header(3, 1)
             .vertex(0, 0, 0)
             .vertex(1, 0, 0)
             .vertex(0, 0, 1)
             .face({0, 1, 2, 0, 1, 2, 0, 1, 77, 99}, 9, 8, 7)
             .bytes,
         true, ""},
    };
    appendVertex(5, 6, 7);
    const auto before = encodeScene();
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeFileBytes(file("case.KVL"), c.bytes);
        SceneFileError error;
        EXPECT_EQ(parseSceneFile(c.bytes, &error).has_value(), c.loads);
        EXPECT_EQ(sceneFileErrorReason(error), c.reason);
        EXPECT_EQ(loadReason(file("case.KVL")), c.reason);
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

TEST_F(SceneFileTest, AFaceClaimingMoreCornersThanTheFileHoldsIsRefusedWithoutReadingOn) {
    // Sparse files: a gigabyte of corners that takes no room on the disk. The first claims
    // more corners than there are bytes; the second's corners after the eighth are there,
    // all zero, and are stepped over, not read.
    const auto sparse = [&](const char* name, std::int32_t corners, std::uint64_t size) {
        auto bytes =
            Bytes().header(1, 1).vertex(0, 0, 0).byte(0x7E).i32(corners).i32(0).i32(0).i32(0).bytes;
        writeFileBytes(file(name), bytes);
        std::filesystem::resize_file(file(name), size);
        return file(name);
    };
    const std::uint64_t corners = 1 << 28;
    const std::uint64_t faceEnd = 33 + 26 + 5 + 4 * corners + 3;
    const std::string tooShort = sparse("short.KVL", 0x7FFFFFFF, faceEnd);
    const std::string stepped = sparse("stepped.KVL", static_cast<std::int32_t>(corners), faceEnd);
    {
        std::fstream colour(stepped, std::ios::in | std::ios::out | std::ios::binary);
        colour.seekp(static_cast<std::streamoff>(faceEnd - 3));
        colour.write("\x09\x08\x07", 3);
    }
    const long long before = bytesReadByThisProcess();
    ASSERT_GE(before, 0);
    EXPECT_EQ(loadReason(tooShort),
              "Le fichier est tronqué à l'octet " + std::to_string(faceEnd) + ".");
    EXPECT_EQ(loadReason(stepped), "");
    EXPECT_LT(bytesReadByThisProcess() - before, 1 << 20) << "the corners were read";
    ASSERT_EQ(FaceTable.count, 1);
    EXPECT_EQ(FaceTable[0].vertexCount, 8);
    EXPECT_EQ(FaceTable[0].red, 9);
    EXPECT_EQ(FaceTable[0].blue, 7);
}

TEST_F(SceneFileTest, LoadAndSaveFailuresSayWhy) {
    writeFileBytes(file("scene.KVL"), triangleFile());
    ASSERT_EQ(mkfifo(file("pipe.KVL").c_str(), 0600), 0);
    SceneFile holder;
    ASSERT_EQ(holder.open(file("scene.KVL").c_str()), 1);
    const std::string tooLong = file(std::string(256, 'n').c_str());
    const struct {
        bool saving;
        std::string name;
        std::string reason;
    } cases[] = {
        {false, file("missing.KVL"), "Ce fichier n'existe pas."},
        {false, folder.string(), "Ce n'est pas un fichier ordinaire."},
        {false, file("pipe.KVL"), "Ce n'est pas un fichier ordinaire."},
        {false, file("scene.KVL"), "Le fichier est verrouillé par un autre programme."},
        {false, file("scene.KVL/x.KVL"), "Une partie du chemin n'est pas un dossier."},
        {false, tooLong, "Le nom du fichier est trop long."},
        {true, file("no such folder/x.KVL"), "Le dossier n'existe pas."},
        {true, folder.string(), "Ce n'est pas un fichier ordinaire."},
        {true, file("scene.KVL/x.KVL"), "Une partie du chemin n'est pas un dossier."},
        {true, tooLong, "Le nom du fichier est trop long."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.saving ? saveReason(c.name) : loadReason(c.name), c.reason);
    }
    SceneFileError error;
    EXPECT_EQ(readSceneFile(file("missing.KVL").c_str(), &error), 0);
    EXPECT_EQ(sceneFileErrorMessage(LoadErrorText, error),
              "Erreur lors du chargement du Fichier!\nCe fichier n'existe pas.");
    EXPECT_EQ(holder.close(), 1);
}

TEST_F(SceneFileTest, EveryNameTheFileSystemTakesCanBeSaved) {
    generateGrid();
    for (const std::size_t length : {1u, 247u, 250u, 255u}) {
        const std::string name = file(std::string(length, 'm').c_str());
        SCOPED_TRACE(length);
        EXPECT_EQ(saveReason(name), "");
        EXPECT_EQ(readFileBytes(name), encodeScene());
        std::filesystem::remove(name);
    }
    EXPECT_TRUE(namesIn(folder).empty());
}

TEST_F(SceneFileTest, SavingThroughALinkReplacesTheFileItLeadsTo) {
    const Path real = folder / "real";
    std::filesystem::create_directories(real);
    writeFileBytes(real / "scene.KVL", triangleFile());
    std::filesystem::create_symlink("real/scene.KVL", folder / "link.KVL");
    std::filesystem::create_symlink("link.KVL", folder / "chain.KVL");
    std::filesystem::create_symlink("real/new.KVL", folder / "dangling.KVL");
    std::filesystem::create_symlink("loop2.KVL", folder / "loop1.KVL");
    std::filesystem::create_symlink("loop1.KVL", folder / "loop2.KVL");
    generateGrid();
    const auto scene = encodeScene();

    EXPECT_EQ(saveReason(file("chain.KVL")), "");
    EXPECT_EQ(readFileBytes(real / "scene.KVL"), scene);
    EXPECT_EQ(saveReason(file("dangling.KVL")), "") << "a dangling link creates its file";
    EXPECT_EQ(readFileBytes(real / "new.KVL"), scene);
    EXPECT_EQ(saveReason(file("loop1.KVL")), "Les liens symboliques de ce nom forment une boucle.");
    for (const char* link : {"link.KVL", "chain.KVL", "dangling.KVL", "loop1.KVL"})
        EXPECT_TRUE(std::filesystem::is_symlink(folder / link)) << link;
    EXPECT_EQ(namesIn(real), (std::vector<std::string>{"new.KVL", "scene.KVL"}));
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"chain.KVL", "dangling.KVL", "link.KVL",
                                                         "loop1.KVL", "loop2.KVL", "real"}));
}

TEST_F(SceneFileTest, AFileWithOtherNamesIsNotReplaced) {
    writeFileBytes(file("scene.KVL"), triangleFile());
    std::filesystem::create_hard_link(file("scene.KVL"), file("other name.KVL"));
    generateGrid();
    SceneFileError error;
    EXPECT_EQ(writeSceneFile(file("scene.KVL").c_str(), &error), 0);
    EXPECT_EQ(sceneFileErrorMessage(SaveErrorText, error),
              "Erreur lors de la sauvegarde du Fichier!\nCe fichier a d'autres noms (liens "
              "physiques) qui garderaient l'ancienne scène : il n'est pas remplacé.");
    EXPECT_EQ(readFileBytes(file("scene.KVL")), triangleFile());
    EXPECT_EQ(std::filesystem::hard_link_count(file("scene.KVL")), 2u);
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"other name.KVL", "scene.KVL"}));
}

TEST_F(SceneFileTest, ALinkPlantedWhereTheTemporaryFileCouldGoIsNeverFollowed) {
    writeFileBytes(file("victim"), triangleFile());
    // The name the temporary file once had, and a link at a name the save could pick.
    std::filesystem::create_symlink("victim",
                                    folder / ("scene.KVL." + std::to_string(::getpid()) + ".tmp"));
    generateGrid();
    ASSERT_EQ(saveReason(file("scene.KVL")), "");
    EXPECT_EQ(readFileBytes(file("victim")), triangleFile());
    EXPECT_EQ(readFileBytes(file("scene.KVL")), encodeScene());

    // Creating a new file never opens what has the name already, not even through a
    // dangling link, and a new file is private whatever the file creation mask.
    const mode_t mask = ::umask(0);
    SceneFile created;
    EXPECT_EQ(created.createNew(file("victim").c_str()), 0);
    EXPECT_EQ(platform::GetLastError(), platform::ERROR_FILE_EXISTS);
    std::filesystem::create_symlink("absent", folder / "dangling");
    EXPECT_EQ(created.createNew(file("dangling").c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "absent"));
    ASSERT_EQ(created.createNew(file("fresh").c_str()), 1);
    ::umask(mask);
    struct stat status {};
    ASSERT_EQ(::stat(file("fresh").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_EQ(created.close(), 1);
    EXPECT_EQ(readFileBytes(file("victim")), triangleFile());
}

TEST_F(SceneFileTest, AKilledSaveLeavesAPrivateRecognisableFileThatTheNextSaveRemoves) {
    writeFileBytes(file("scene.KVL"), triangleFile());
    std::filesystem::permissions(file("scene.KVL"), std::filesystem::perms::owner_read |
                                                        std::filesystem::perms::owner_write |
                                                        std::filesystem::perms::group_read);
    generateGrid();
    // The child is killed by the file size limit at its first write past 1000 bytes.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit small{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &small);
        std::signal(SIGXFSZ, SIG_DFL);
        writeSceneFile(file("scene.KVL").c_str());
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the save in the child was not killed";
    EXPECT_EQ(readFileBytes(file("scene.KVL")), triangleFile()) << "the old scene is intact";

    auto names = namesIn(folder);
    ASSERT_EQ(names.size(), 2u);
    const std::string leftover = names[0];
    EXPECT_EQ(names[1], "scene.KVL");
    const std::string pid = std::to_string(child);
    // .kavrel-HASH-PID-RANDOM.tmp
    ASSERT_EQ(leftover.size(), 8 + 16 + 1 + pid.size() + 1 + 8 + 4) << leftover;
    const std::string prefix = leftover.substr(0, 8 + 16 + 1);
    EXPECT_EQ(prefix.substr(0, 8), TemporaryFilePrefix);
    EXPECT_EQ(leftover.substr(prefix.size(), pid.size() + 1), pid + "-");
    EXPECT_TRUE(leftover.ends_with(".tmp"));
    struct stat mode {};
    ASSERT_EQ(::stat(file(leftover.c_str()).c_str(), &mode), 0);
    EXPECT_EQ(mode.st_mode & 07777, 0640u) << "written with other permissions than the target";
    EXPECT_EQ(readFileBytes(file(leftover.c_str())).size(), 1000u);

    // What the next save of scene.KVL removes: only its own leftovers of processes gone.
    const std::string running = std::to_string(::getppid());
    const std::string kept[] = {
        prefix + running + "-abcdefgh.tmp",                    // a save still running
        prefix + std::to_string(::getpid()) + "-abcdefgh.tmp", // this process
        prefix + pid + "-abcdefg.tmp",                         // not the pattern
        prefix + pid + "-abcdefgh.tmp.KVL",                    // not the pattern
        std::string(TemporaryFilePrefix) + "0123456789abcdef-" + pid + "-abcdefgh.tmp",
        "scene.KVL." + pid + ".tmp", // another program's
    };
    for (const std::string& name : kept)
        writeFileBytes(file(name.c_str()), {1});
    writeFileBytes(file((prefix + pid + "-zzzzzzzz.tmp").c_str()), {2});
    ASSERT_EQ(saveReason(file("scene.KVL")), "");
    EXPECT_EQ(readFileBytes(file("scene.KVL")), encodeScene());
    std::vector<std::string> expected(std::begin(kept), std::end(kept));
    expected.push_back("scene.KVL");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(folder), expected);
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
