// Import and export of other tools' mesh files: round trips, dialects, bad files.
#include "exchange/exchange.h"
#include "scene/editing.h"
#include "scene/model.h"
#include "support/scene_support.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using exchange::ExchangeError;
using exchange::Format;
using exchange::ImportReport;
using scene_test::freshFolder;
using scene_test::resetScene;

struct FaceSpec {
    std::vector<int> corners;
    std::array<int, 3> colour;
};

// A scene of the test's own vertices and faces, added through the editor's operations.
void buildScene(const std::vector<std::array<float, 3>>& vertices,
                const std::vector<FaceSpec>& faces) {
    resetScene();
    for (const auto& v : vertices)
        ASSERT_EQ(appendVertex(v[0], v[1], v[2]), 1);
    for (const FaceSpec& face : faces) {
        setVertexSelectionList(face.corners);
        ASSERT_EQ(createFaceFromSelection(), 1);
        FaceTable[FaceTable.count - 1].setColour(face.colour[0], face.colour[1], face.colour[2]);
    }
    clearVertexSelection();
}

struct Snapshot {
    std::vector<std::array<std::uint32_t, 3>> positions; // bit patterns
    std::vector<std::vector<int>> faces;
    std::vector<std::array<int, 3>> colours;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot() {
    Snapshot s;
    for (int i = 0; i < VertexTable.count; ++i)
        s.positions.push_back({std::bit_cast<std::uint32_t>(VertexTable[i].x),
                               std::bit_cast<std::uint32_t>(VertexTable[i].y),
                               std::bit_cast<std::uint32_t>(VertexTable[i].z)});
    for (int i = 0; i < FaceTable.count; ++i) {
        const Face& f = FaceTable[i];
        std::vector<int> corners;
        for (int c = 0; c < f.vertexCount; ++c)
            corners.push_back(f.vertices[static_cast<std::size_t>(c)]->tableIndex);
        s.faces.push_back(corners);
        s.colours.push_back(
            {static_cast<int>(f.red), static_cast<int>(f.green), static_cast<int>(f.blue)});
    }
    return s;
}

// Coordinates that need all nine digits of a float, and a subnormal one.
const std::vector<std::array<float, 3>> Vertices = {
    {0.1f, -2.5e-7f, 3.14159274f},
    {1.0e-40f, 1e30f, -0.333333343f},
    {7, 8, 9},
    {-1, 0.5f, 2},
    {4, 4, 4},
    {5, -5, 0.7f},
    {6, 1, 1},
    {2, 2, -2},
    {3, 0, 1},
    {0, 3, 1},
    {1, 1, 0.25f},
    {9, 9, 9},
};

// A triangle, quads, an octagon and mixed colours.
const std::vector<FaceSpec> PolygonFaces = {
    {{0, 1, 2}, {255, 0, 0}},     {{3, 4, 5, 6}, {128, 7, 200}},
    {{2, 0, 6, 7}, {255, 0, 0}},  {{0, 1, 2, 3, 4, 5, 6, 7}, {0, 0, 0}},
    {{11, 10, 9}, {1, 254, 127}},
};

std::string path(const std::string& folder, const std::string& name) {
    return (freshFolder(folder) / name).string();
}

TEST(ExchangeRoundTrip, PolygonFormatsKeepFloatsCornerOrdersAndColours) {
    const std::vector<std::pair<Format, std::string>> cases = {
        {Format::obj, "m.obj"},
        {Format::ply, "m.ply"},
        {Format::plyAscii, "m.ply"},
        {Format::off, "m.off"},
    };
    for (const bool raw : {false, true})
        for (const auto& [format, name] : cases) {
            SCOPED_TRACE(std::string(exchange::formatName(format)) + (raw ? " raw" : ""));
            buildScene(Vertices, PolygonFaces);
            const Snapshot before = snapshot();
            const std::string file =
                path("exchange_round_" + std::string(exchange::formatName(format)), name);
            ExchangeError error;
            ASSERT_TRUE(exchange::exportMeshFile(file, format, raw, &error))
                << exchange::exchangeErrorReason(error);
            resetScene();
            ImportReport report;
            ASSERT_TRUE(exchange::importMeshFile(file, format, raw, &report, &error))
                << exchange::exchangeErrorReason(error);
            EXPECT_EQ(snapshot(), before);
            EXPECT_EQ(report.vertices, 12);
            EXPECT_EQ(report.faces, 5);
            EXPECT_EQ(scene_test::meshMismatch(), "");
        }
}

TEST(ExchangeRoundTrip, TriangleFormatsFanEachFaceAndKeepPositions) {
    for (const Format format : {Format::stl, Format::stlAscii}) {
        SCOPED_TRACE(std::string(exchange::formatName(format)));
        // Every vertex is used, so that welding gives back the same count.
        buildScene({{0, 0, 0.1f}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5f, 2, 0.3f}},
                   {{{0, 1, 2, 3}, {9, 9, 9}}, {{3, 2, 4}, {1, 2, 3}}});
        const std::string file = path("exchange_round_stl", "m.stl");
        ASSERT_TRUE(exchange::exportMeshFile(file, format, false, nullptr));
        resetScene();
        ImportReport report;
        ASSERT_TRUE(exchange::importMeshFile(file, format, false, &report, nullptr));
        // The quad leaves as (3 2 1 0), fanned (3 2 1) (3 1 0) around the file's first
        // corner, and each triangle comes back reversed: (1 2 3), (0 1 3); then (3 2 4).
        const Snapshot s = snapshot();
        ASSERT_EQ(s.faces.size(), 3u);
        ASSERT_EQ(s.positions.size(), 5u);
        const auto at = [&s](int face, int corner) {
            const auto& p = s.positions[static_cast<std::size_t>(
                s.faces[static_cast<std::size_t>(face)][static_cast<std::size_t>(corner)])];
            return std::array<float, 3>{std::bit_cast<float>(p[0]), std::bit_cast<float>(p[1]),
                                        std::bit_cast<float>(p[2])};
        };
        const std::array<std::array<float, 3>, 5> p = {
            {{0, 0, 0.1f}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5f, 2, 0.3f}}};
        const int expected[3][3] = {{1, 2, 3}, {0, 1, 3}, {3, 2, 4}};
        for (int f = 0; f < 3; ++f)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(at(f, c), p[static_cast<std::size_t>(expected[f][c])]) << f << ' ' << c;
        EXPECT_EQ(s.colours[0], (std::array<int, 3>{0, 0, 255})); // STL keeps no colour
    }
}

// Imports `text` into an empty scene.
bool importText(const std::string& text, Format format, ImportReport* report = nullptr,
                ExchangeError* error = nullptr, const std::string& folder = "") {
    resetScene();
    return exchange::importMeshBytes(text, format, folder, true, report, error);
}

std::vector<int> cornersOf(int face) {
    std::vector<int> corners;
    for (int c = 0; c < FaceTable[face].vertexCount; ++c)
        corners.push_back(FaceTable[face].vertices[static_cast<std::size_t>(c)]->tableIndex);
    return corners;
}

TEST(ExchangeDialects, ObjCornerFormsNegativeIndicesGroupsAndMaterials) {
    const auto folder = freshFolder("exchange_obj_dialects");
    scene_test::writeFileBytes(folder / "k.mtl",
                               {'n', 'e', 'w', 'm', 't', 'l', ' ', 'r', 'e', 'd', '\n', 'K', 'd',
                                ' ', '1', ' ', '0', '.', '5', '0', '1', '9', '6', ' ',  '0', '\n'});
    const std::string text = "# from another tool\r\nmtllib k.mtl\no thing\ng part\n"
                             "v 0 0 0\nv 1 0 0\nv 1 1 0 1.0\nv 0 1 0 0.5 0.5 0.5\n"
                             "vt 0 0\nvn 0 0 1\ns off\nusemtl red\n"
                             "f 1/1 2/1/1 3//1\nf -4 -3 -2 -1\nusemtl unknown\nf 4 3 1\n";
    ImportReport report;
    ExchangeError error;
    ASSERT_TRUE(importText(text, Format::obj, &report, &error, folder.string() + "/"))
        << exchange::exchangeErrorReason(error);
    ASSERT_EQ(FaceTable.count, 3);
    EXPECT_EQ(cornersOf(0), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(cornersOf(1), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(cornersOf(2), (std::vector<int>{3, 2, 0}));
    EXPECT_EQ(FaceTable[0].green, 128); // 0.50196 gives 128
    EXPECT_EQ(FaceTable[1].red, 255);
    EXPECT_EQ(FaceTable[2].blue, 255); // an unknown material: the default colour
    EXPECT_EQ(FaceTable[2].red, 0);
    EXPECT_FALSE(report.companionMissing);
}

TEST(ExchangeDialects, ObjWithoutItsMaterialFileGoesOnAndSaysSo) {
    ImportReport report;
    ASSERT_TRUE(importText("mtllib gone.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl a\nf 1 2 3\n",
                           Format::obj, &report, nullptr,
                           freshFolder("exchange_obj_gone").string() + "/"));
    EXPECT_TRUE(report.companionMissing);
    EXPECT_EQ(report.companion, "gone.mtl");
    EXPECT_NE(exchange::importReportText(report).find("gone.mtl"), std::string::npos);
    // A folder of that name is not a file: it is never read either.
    const auto folder = freshFolder("exchange_obj_folder");
    std::filesystem::create_directory(folder / "dir.mtl");
    ASSERT_TRUE(importText("mtllib dir.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", Format::obj,
                           &report, nullptr, folder.string() + "/"));
    EXPECT_TRUE(report.companionMissing);
}

std::string plyHeader(const std::string& format, const std::string& elements) {
    return "ply\nformat " + format + " 1.0\ncomment x\n" + elements + "end_header\n";
}

template <class T>
void appendBig(std::string& out, T value) {
    const auto bits =
        std::bit_cast<std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint16_t>>(value);
    for (int i = static_cast<int>(sizeof(T)) - 1; i >= 0; --i)
        out += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

TEST(ExchangeDialects, PlyExtraPropertiesElementsAndBigEndian) {
    const std::string elements = "element vertex 3\nproperty double x\nproperty float nx\n"
                                 "property float y\nproperty float z\nproperty uchar red\n"
                                 "element face 1\nproperty uchar flags\n"
                                 "property list uint short vertex_index\n"
                                 "property float red\nproperty float green\nproperty float blue\n"
                                 "element edge 1\nproperty list uchar int vertex\n";
    const std::string ascii = plyHeader("ascii", elements) +
                              "0.5 9 0 0 1\n1 9 0 0 1\n0 9 1 0.25 1\n7 3 2 1 0 1 0.50196 0\n"
                              "2 0 1\n";
    ASSERT_TRUE(importText(ascii, Format::ply));
    ASSERT_EQ(FaceTable.count, 1);
    EXPECT_EQ(cornersOf(0), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(VertexTable[0].x, 0.5f);
    EXPECT_EQ(VertexTable[2].z, 0.25f);
    EXPECT_EQ(FaceTable[0].red, 255);
    EXPECT_EQ(FaceTable[0].green, 128);

    std::string big =
        plyHeader("binary_big_endian", "element vertex 3\nproperty float x\nproperty float y\n"
                                       "property float z\nelement face 1\n"
                                       "property list uchar int vertex_indices\n");
    for (const float v : {0.1f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, -3.5f})
        appendBig(big, v);
    big += '\3';
    for (const std::int32_t c : {0, 1, 2})
        appendBig(big, c);
    ASSERT_TRUE(importText(big, Format::ply));
    ASSERT_EQ(FaceTable.count, 1);
    EXPECT_EQ(VertexTable[0].x, 0.1f);
    EXPECT_EQ(VertexTable[2].z, -3.5f);
    EXPECT_EQ(cornersOf(0), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(FaceTable[0].blue, 255); // no colour: the default
}

// An element without properties holds no bytes, however many it claims: it is passed over
// at once (counting through 10^30 empty rows would hang the import).
TEST(ExchangeDialects, PlyElementsWithoutPropertiesArePassedOverAtOnce) {
    const std::string elements = "element nothing 1222222222222222222222222222222\n"
                                 "element vertex 3\nproperty float x\nproperty float y\n"
                                 "property float z\nelement face 1\n"
                                 "property list uchar int vertex_indices\n";
    const std::string ascii = plyHeader("ascii", elements) + "0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n";
    ASSERT_TRUE(importText(ascii, Format::ply));
    EXPECT_EQ(FaceTable.count, 1);
    std::string binary = plyHeader("binary_little_endian", elements);
    for (const float v : {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f})
        binary.append(reinterpret_cast<const char*>(&v), sizeof v);
    binary += '\3';
    for (const std::int32_t c : {0, 1, 2})
        binary.append(reinterpret_cast<const char*>(&c), sizeof c);
    ASSERT_TRUE(importText(binary, Format::ply));
    EXPECT_EQ(FaceTable.count, 1);
}

TEST(ExchangeDialects, OffColoursAsIntegersOrFractionsAndComments) {
    const std::string text = "OFF # a comment\n\n4 3 0\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n"
                             "3 0 1 2 255 128 0\n3 0 2 3 1.0 0.50196 0.0 1.0\n4 0 1 2 3\n";
    ASSERT_TRUE(importText(text, Format::off));
    ASSERT_EQ(FaceTable.count, 3);
    EXPECT_EQ(FaceTable[0].green, 128);
    EXPECT_EQ(FaceTable[1].red, 255);
    EXPECT_EQ(FaceTable[1].green, 128);
    EXPECT_EQ(FaceTable[2].blue, 255);
    EXPECT_EQ(cornersOf(2), (std::vector<int>{0, 1, 2, 3}));
}

TEST(ExchangeDialects, StlBinaryWhoseHeaderSaysSolidIsReadAsBinary) {
    std::string bytes = "solid but binary";
    bytes.resize(80, ' ');
    bytes += std::string("\1\0\0\0", 4);
    for (const float v : {0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 2.f, 0.f, 0.f, 0.f, 2.f, 0.f}) {
        const auto bits = std::bit_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>((bits >> (8 * i)) & 0xFF);
    }
    bytes += std::string("\0\0", 2);
    ASSERT_TRUE(importText(bytes, Format::stl));
    EXPECT_EQ(VertexTable.count, 3);
    EXPECT_EQ(VertexTable[1].x, 2.0f);
}

TEST(ExchangeImport, LargeFacesAreFannedShortAndBadOnesSkippedAndCounted) {
    // A 12-gon becomes ceil(10 / 6) = 2 faces fanned around corner 0; a 20-gon 3.
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += "v " + std::to_string(i) + " " + std::to_string(i * i) + " 0\n";
    text += "f 1 2 3 4 5 6 7 8 9 10 11 12\nf 1 2\nf 1 2 99\nf 1 0 2\n"
            "f 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20\n";
    ImportReport report;
    ASSERT_TRUE(importText(text, Format::obj, &report));
    EXPECT_EQ(report.splitFaces, 2);
    EXPECT_EQ(report.skippedFaces, 3);
    ASSERT_EQ(FaceTable.count, 5);
    EXPECT_EQ(cornersOf(0), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(cornersOf(1), (std::vector<int>{0, 7, 8, 9, 10, 11}));
    EXPECT_EQ(cornersOf(2), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(cornersOf(3), (std::vector<int>{0, 7, 8, 9, 10, 11, 12, 13}));
    EXPECT_EQ(cornersOf(4), (std::vector<int>{0, 13, 14, 15, 16, 17, 18, 19}));
    const std::string said = exchange::importReportText(report);
    EXPECT_NE(said.find("2 face(s) de plus de 8 sommets"), std::string::npos);
    EXPECT_NE(said.find("3 face(s)"), std::string::npos);
}

TEST(ExchangeImport, AddsAfterTheSceneAndKeepsSelections) {
    buildScene({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}, {1, 2, 3}}});
    toggleVertexSelection(1);
    selectFace(0);
    ASSERT_TRUE(exchange::importMeshBytes("v 5 5 5\nv 6 5 5\nv 5 6 5\nf 1 2 3\n", Format::obj, "",
                                          true, nullptr, nullptr));
    EXPECT_EQ(VertexTable.count, 6);
    EXPECT_EQ(cornersOf(1), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(VertexSelection.count, 1);
    EXPECT_EQ(VertexSelection[0], 1);
    EXPECT_EQ(FaceSelection.count, 1);
    EXPECT_EQ(scene_test::meshMismatch(), "");
}

struct BadFile {
    const char* what;
    Format format;
    std::string bytes;
    ExchangeError::Kind kind;
};

TEST(ExchangeImport, BadFilesAreRefusedWithTheSceneUnchanged) {
    std::string stlCount = std::string(80, ' ') + std::string("\xff\xff\xff\x0f", 4);
    stlCount += std::string(100, '\0');
    const std::vector<BadFile> cases = {
        {"obj vertex of two numbers", Format::obj, "v 1 2\n", ExchangeError::Kind::malformed},
        {"obj 1e39", Format::obj, "v 1 2 1e39\n", ExchangeError::Kind::notFinite},
        {"obj nan", Format::obj, "v 1 nan 0\n", ExchangeError::Kind::notFinite},
        {"obj corner not a number", Format::obj, "v 0 0 0\nf 1 x 1\n",
         ExchangeError::Kind::malformed},
        {"off without header", Format::off, "4 1 0\n", ExchangeError::Kind::malformed},
        {"off counts past the bytes", Format::off, "OFF\n100000000 1 0\n0 0 0\n",
         ExchangeError::Kind::malformed},
        {"off truncated", Format::off, "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1\n",
         ExchangeError::Kind::malformed},
        {"ply counts past the bytes", Format::ply,
         plyHeader("binary_little_endian", "element vertex 2000000000\nproperty float x\n"
                                           "property float y\nproperty float z\n"),
         ExchangeError::Kind::malformed},
        {"ply list past the bytes", Format::ply,
         plyHeader("binary_little_endian",
                   "element face 1\nproperty list int int vertex_indices\n") +
             std::string("\xff\xff\xff\x7f\0\0\0\0", 8),
         ExchangeError::Kind::malformed},
        {"ply without end_header", Format::ply, "ply\nformat ascii 1.0\n",
         ExchangeError::Kind::malformed},
        {"ply infinite double", Format::ply,
         plyHeader("ascii", "element vertex 1\nproperty double x\nproperty double y\n"
                            "property double z\n") +
             "1 1e39 0\n",
         ExchangeError::Kind::notFinite},
        {"stl count past the bytes", Format::stl, stlCount, ExchangeError::Kind::malformed},
        {"stl text truncated", Format::stlAscii,
         "solid x\nfacet normal 0 0 0\nouter loop\n"
         "vertex 0 0 0\n",
         ExchangeError::Kind::malformed},
    };
    for (const BadFile& bad : cases) {
        SCOPED_TRACE(bad.what);
        buildScene({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}, {1, 2, 3}}});
        const Snapshot before = snapshot();
        ExchangeError error;
        EXPECT_FALSE(exchange::importMeshBytes(bad.bytes, bad.format, "", false, nullptr, &error));
        EXPECT_EQ(error.kind, bad.kind) << exchange::exchangeErrorReason(error);
        EXPECT_FALSE(exchange::exchangeErrorReason(error).empty());
        EXPECT_EQ(snapshot(), before);
    }
}

TEST(ExchangeImport, CapacityRefusalGivesTheCountsAndTheRoomLeft) {
    resetScene();
    for (int i = 0; i < MaxVertices - 2; ++i)
        appendVertex(i, 0, 0);
    ExchangeError error;
    EXPECT_FALSE(exchange::importMeshBytes("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", Format::obj, "",
                                           false, nullptr, &error));
    EXPECT_EQ(error.kind, ExchangeError::Kind::capacity);
    EXPECT_EQ(exchange::exchangeErrorReason(error),
              "Le fichier contient 3 sommets et 1 faces ; il reste de la place pour 2 sommets et "
              "32000 faces. Rien n'a été importé.");
    EXPECT_EQ(VertexTable.count, MaxVertices - 2);
    EXPECT_EQ(FaceTable.count, 0);
    // The faces a split makes count: a 9-gon is two faces.
    resetScene();
    std::string text;
    for (int i = 0; i < 9; ++i)
        text += "v " + std::to_string(i) + " " + std::to_string(i % 3) + " 0\n";
    for (int i = 0; i < MaxFaces / 2; ++i)
        text += "f 1 2 3 4 5 6 7 8 9\n";
    text += "f 1 2 3\n";
    EXPECT_FALSE(exchange::importMeshBytes(text, Format::obj, "", false, nullptr, &error));
    EXPECT_EQ(error.fileFaces, MaxFaces + 1);
    EXPECT_EQ(FaceTable.count, 0);
}

TEST(ExchangeImport, NonRegularFilesAreRefusedUnread) {
    const auto folder = freshFolder("exchange_special");
    const std::string pipe = (folder / "pipe.obj").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    resetScene();
    for (const std::string& name : {pipe, folder.string(), std::string("/dev/zero")}) {
        ExchangeError error;
        EXPECT_FALSE(exchange::importMeshFile(name, Format::obj, false, nullptr, &error)) << name;
        EXPECT_EQ(error.kind, ExchangeError::Kind::file);
        EXPECT_EQ(exchange::exchangeErrorReason(error), "Ce n'est pas un fichier ordinaire.");
    }
}

TEST(ExchangeFormats, NamesAndExtensions) {
    EXPECT_EQ(exchange::formatOfPath("a/B.OBJ"), Format::obj);
    EXPECT_EQ(exchange::formatOfPath("x.Ply"), Format::ply);
    EXPECT_EQ(exchange::formatOfPath("x.kvl"), Format::kvl);
    EXPECT_EQ(exchange::formatOfPath("x.glb"), Format::glb);
    EXPECT_EQ(exchange::formatOfPath("dir.obj/x"), std::nullopt);
    EXPECT_EQ(exchange::formatOfPath("x.txt"), std::nullopt);
    EXPECT_EQ(exchange::formatNamed("STL-ascii"), Format::stlAscii);
    EXPECT_EQ(exchange::materialPathFor("d.x/model.obj"), "d.x/model.mtl");
    EXPECT_EQ(exchange::materialPathFor("d.x/model"), "d.x/model.mtl");
}

} // namespace
