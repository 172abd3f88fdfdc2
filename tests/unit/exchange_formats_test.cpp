// Import and export of other tools' mesh files: round trips, dialects, bad files.
#include "exchange/exchange.h"
#include "scene/editing.h"
#include "scene/model.h"
#include "support/scene_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using exchange::ExchangeError;
using exchange::Format;
using exchange::ImportReport;
using scene_test::freshFolder;
using scene_test::resetScene;

// Corners are indices into the vertex list handed to buildScene, in winding order; colour is red,
// green, blue, each 0 to 255.
struct FaceSpec {
    std::vector<int> corners;
    std::array<int, 3> colour;
};

// A scene of the test's own vertices and faces, added through the editor's operations.
void buildScene(const std::vector<std::array<float, 3>>& vertices,
                const std::vector<FaceSpec>& faces) {
    // Starting from an empty scene makes a vertex's table index equal its place in `vertices`,
    // which the corner numbers of the faces rely on.
    resetScene();
    // ASSERT_EQ needs a function returning void. A failure here marks the test as failed but
    // returns from buildScene alone, so the calling test carries on.
    for (const auto& v : vertices)
        ASSERT_EQ(appendVertex(v[0], v[1], v[2]), 1);
    for (const FaceSpec& face : faces) {
        // A face is made from the selected vertices, and the list gives its corners in order; the
        // round trips depend on that order being kept.
        setVertexSelectionList(face.corners);
        ASSERT_EQ(createFaceFromSelection(), 1);
        // The new face is appended, so it is the last entry of the table. The colour is set
        // straight away, before the next face takes that place.
        FaceTable[FaceTable.count - 1].setColour(face.colour[0], face.colour[1], face.colour[2]);
    }
    // Leaves no vertex selected, so a test that then selects one vertex can expect a selection
    // count of exactly 1.
    clearVertexSelection();
}

// The scene's content as plain values, detached from the global tables, so it outlives a reset and
// can be compared with what an import brings back. The defaulted comparison also makes the order
// of vertices, faces and corners count.
struct Snapshot {
    // Comparing bits is stricter than comparing floats: 0.0 and -0.0 are equal as floats but
    // differ here, and a subnormal flushed to zero would show as well.
    std::vector<std::array<std::uint32_t, 3>> positions; // bit patterns
    // Table indices corner by corner, so a face that comes back rotated, such as (1 2 0) for (0 1
    // 2), counts as a difference.
    std::vector<std::vector<int>> faces;
    std::vector<std::array<int, 3>> colours;
    bool operator==(const Snapshot&) const = default;
};

// Copies the global vertex and face tables as they stand. Call it before the reset that precedes
// an import, since afterwards the old content is gone.
Snapshot snapshot() {
    Snapshot s;
    for (int i = 0; i < VertexTable.count; ++i)
        s.positions.push_back({std::bit_cast<std::uint32_t>(VertexTable[i].x),
                               std::bit_cast<std::uint32_t>(VertexTable[i].y),
                               std::bit_cast<std::uint32_t>(VertexTable[i].z)});
    for (int i = 0; i < FaceTable.count; ++i) {
        const Face& f = FaceTable[i];
        // A face holds pointers to its vertices. Their table indices are stored instead, because
        // those can be compared between two separately built scenes.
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

// Returns a string, as the exchange functions take their paths, for `name` inside the folder that
// freshFolder gives. Each call goes through freshFolder again, so tests needing several files in
// one folder call that function once themselves.
std::string path(const std::string& folder, const std::string& name) {
    return (freshFolder(folder) / name).string();
}

// Exports the polygon scene, empties the tables, imports the file and compares bit by bit. These
// formats hold faces of any corner count, so the octagon comes back whole, unlike in the triangle
// formats further down.
TEST(ExchangeRoundTrip, PolygonFormatsKeepFloatsCornerOrdersAndColours) {
    const std::vector<std::pair<Format, std::string>> cases = {
        {Format::obj, "m.obj"},
        {Format::ply, "m.ply"},
        {Format::plyAscii, "m.ply"},
        {Format::off, "m.off"},
    };
    // Export and import get the same `raw` value. Without it the corner order is reversed on the
    // way out and again on the way in, so both settings must end at the starting scene.
    for (const bool raw : {false, true})
        for (const auto& [format, name] : cases) {
            SCOPED_TRACE(std::string(exchange::formatName(format)) + (raw ? " raw" : ""));
            buildScene(Vertices, PolygonFaces);
            const Snapshot before = snapshot();
            // The folder carries the format's name, because binary and ASCII PLY share the file
            // name m.ply.
            const std::string file =
                path("exchange_round_" + std::string(exchange::formatName(format)), name);
            ExchangeError error;
            ASSERT_TRUE(exchange::exportMeshFile(file, format, raw, &error))
                << exchange::exchangeErrorReason(error);
            // Import adds to the scene it finds. Without this reset the tables would hold the
            // exported mesh as well and the comparison would fail.
            resetScene();
            ImportReport report;
            ASSERT_TRUE(exchange::importMeshFile(file, format, raw, &report, &error))
                << exchange::exchangeErrorReason(error);
            EXPECT_EQ(snapshot(), before);
            // All 12 vertices are expected although vertex 8 belongs to no face, so an export
            // writing just the used vertices would fail here.
            EXPECT_EQ(report.vertices, 12);
            EXPECT_EQ(report.faces, 5);
            // An empty string means that no inconsistency was found in the mesh tables.
            EXPECT_EQ(scene_test::meshMismatch(), "");
        }
}

// STL stores loose triangles with no shared vertices, so this test checks both the fan a quad is
// cut into and the welding of equal positions on import.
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
        // The quad gives two triangles and the triangle one: 3 faces. Their 9 stored corners weld
        // back to the 5 distinct positions.
        ASSERT_EQ(s.faces.size(), 3u);
        ASSERT_EQ(s.positions.size(), 5u);
        // Looks up the coordinates of a corner instead of its index. Welding may number the
        // vertices in another order than the scene they came from, so indices would not be a fair
        // comparison.
        const auto at = [&s](int face, int corner) {
            const auto& p = s.positions[static_cast<std::size_t>(
                s.faces[static_cast<std::size_t>(face)][static_cast<std::size_t>(corner)])];
            return std::array<float, 3>{std::bit_cast<float>(p[0]), std::bit_cast<float>(p[1]),
                                        std::bit_cast<float>(p[2])};
        };
        const std::array<std::array<float, 3>, 5> p = {
            {{0, 0, 0.1f}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5f, 2, 0.3f}}};
        // Indices into `p`, the original vertex order. The third face shows the double reversal:
        // (3 2 4) is written as (4 2 3) and read back as (3 2 4).
        const int expected[3][3] = {{1, 2, 3}, {0, 1, 3}, {3, 2, 4}};
        for (int f = 0; f < 3; ++f)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(at(f, c), p[static_cast<std::size_t>(expected[f][c])]) << f << ' ' << c;
        // The quad had colour 9 9 9; what comes back is the import's default, pure blue.
        EXPECT_EQ(s.colours[0], (std::array<int, 3>{0, 0, 255})); // STL keeps no colour
    }
}

// Imports `text` into an empty scene.
bool importText(const std::string& text, Format format, ImportReport* report = nullptr,
                ExchangeError* error = nullptr, const std::string& folder = "") {
    // Gives each import empty tables, so the indices a test expects start at 0 even after an
    // earlier import in the same test.
    resetScene();
    // Raw import, so corners arrive in the order the text has them: `f 1 2 3` gives 0 1 2.
    // `folder` is where files named by the text are looked for; the callers here end it with a
    // slash, and an empty one means the bytes have no place.
    return exchange::importMeshBytes(text, format, folder, true, report, error);
}

// Table indices of one face's corners, in order. The face must exist, so most tests check the face
// count with an ASSERT first.
std::vector<int> cornersOf(int face) {
    std::vector<int> corners;
    for (int c = 0; c < FaceTable[face].vertexCount; ++c)
        corners.push_back(FaceTable[face].vertices[static_cast<std::size_t>(c)]->tableIndex);
    return corners;
}

// One text mixes many habits of OBJ writers: CRLF line ends, object and smoothing lines, a fourth
// coordinate, colours after a position, texture and normal indices, and corners counted from the
// end.
TEST(ExchangeDialects, ObjCornerFormsNegativeIndicesGroupsAndMaterials) {
    const auto folder = freshFolder("exchange_obj_dialects");
    // Spells out `newmtl red` followed by `Kd 1 0.50196 0`, the material the text refers to.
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
    // In `1/1 2/1/1 3//1` the number before the first slash is the position. OBJ counts from 1, so
    // 1 2 3 become 0 1 2.
    EXPECT_EQ(cornersOf(0), (std::vector<int>{0, 1, 2}));
    // Negative corners count back from the latest vertex: with 4 vertices read, -4 is index 0 and
    // -1 is index 3.
    EXPECT_EQ(cornersOf(1), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(cornersOf(2), (std::vector<int>{3, 2, 0}));
    // 0.50196 * 255 is 127.9998, so the value has to be rounded; cutting off the fraction would
    // give 127.
    EXPECT_EQ(FaceTable[0].green, 128); // 0.50196 gives 128
    // No new `usemtl` stands between the first two faces, so the material chosen earlier stays in
    // force.
    EXPECT_EQ(FaceTable[1].red, 255);
    EXPECT_EQ(FaceTable[2].blue, 255); // an unknown material: the default colour
    EXPECT_EQ(FaceTable[2].red, 0);
    EXPECT_FALSE(report.companionMissing);
}

// A missing material file costs the colours but not the mesh: the import succeeds, and the report
// carries the name so that the user can be told.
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
    // The name exists but is a directory, so a mere test for existence would not be enough to
    // notice it.
    std::filesystem::create_directory(folder / "dir.mtl");
    ASSERT_TRUE(importText("mtllib dir.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", Format::obj,
                           &report, nullptr, folder.string() + "/"));
    EXPECT_TRUE(report.companionMissing);
}

// Bytes given without a place read nothing beside them, even a material file named by its
// whole path; a bare file name lies in the current folder.
TEST(ExchangeDialects, ObjBytesWithoutAPlaceReadNoMaterialFile) {
    const auto folder = freshFolder("exchange_obj_no_place");
    scene_test::writeFileBytes(folder / "k.mtl", {'n', 'e', 'w', 'm', 't', 'l', ' ', 'r', '\n', 'K',
                                                  'd', ' ', '1', ' ', '0', ' ', '0', '\n'});
    // The material file is named by its absolute path, which could be opened without knowing any
    // folder. That is what makes the next import a real check.
    const std::string text = "mtllib " + (folder / "k.mtl").string() +
                             "\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl r\nf 1 2 3\n";
    ImportReport report;
    ASSERT_TRUE(importText(text, Format::obj, &report));
    // The file does exist, yet it is reported as missing because the bytes came without a folder;
    // the face then has the default blue, so its red is 0.
    EXPECT_TRUE(report.companionMissing);
    EXPECT_EQ(FaceTable[0].red, 0);
    // Same text, now with a folder: the material is found and `Kd 1 0 0` gives red 255. The
    // missing place alone made the difference.
    ASSERT_TRUE(importText(text, Format::obj, &report, nullptr, folder.string() + "/"));
    EXPECT_FALSE(report.companionMissing);
    EXPECT_EQ(FaceTable[0].red, 255);
}

// `elements` must end with a newline, since end_header follows directly. The body starts right
// after the returned text, so binary data can be appended as it is. The comment line makes each of
// these files exercise comment skipping too.
std::string plyHeader(const std::string& format, const std::string& elements) {
    return "ply\nformat " + format + " 1.0\ncomment x\n" + elements + "end_header\n";
}

template <class T>
void appendBig(std::string& out, T value) {
    // The value's bits are moved to an unsigned integer of the same size, so that shifting is well
    // defined for floats and negative numbers. bit_cast demands equal sizes, which limits T to
    // types of 2 or 4 bytes.
    const auto bits =
        std::bit_cast<std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint16_t>>(value);
    // Highest byte first: for a 4-byte value the shifts are 24, 16, 8 and 0, so the integer 1
    // becomes the bytes 0 0 0 1.
    for (int i = static_cast<int>(sizeof(T)) - 1; i >= 0; --i)
        out += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

// Properties must be found by their names and types, not by their place: unknown ones lie between
// the coordinates, before the corner list, and in an element of their own after the faces.
TEST(ExchangeDialects, PlyExtraPropertiesElementsAndBigEndian) {
    const std::string elements = "element vertex 3\nproperty double x\nproperty float nx\n"
                                 "property float y\nproperty float z\nproperty uchar red\n"
                                 "element face 1\nproperty uchar flags\n"
                                 "property list uint short vertex_index\n"
                                 "property float red\nproperty float green\nproperty float blue\n"
                                 "element edge 1\nproperty list uchar int vertex\n";
    // The first row reads x 0.5, nx 9, y 0, z 0, red 1. The face row reads flags 7, a count of 3,
    // corners 2 1 0, then the colour 1 0.50196 0. The last row belongs to the edge element.
    const std::string ascii = plyHeader("ascii", elements) +
                              "0.5 9 0 0 1\n1 9 0 0 1\n0 9 1 0.25 1\n7 3 2 1 0 1 0.50196 0\n"
                              "2 0 1\n";
    ASSERT_TRUE(importText(ascii, Format::ply));
    ASSERT_EQ(FaceTable.count, 1);
    EXPECT_EQ(cornersOf(0), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(VertexTable[0].x, 0.5f);
    // The fourth number of the third vertex row. Reading the first three numbers as x, y, z would
    // give 1 here.
    EXPECT_EQ(VertexTable[2].z, 0.25f);
    // Float colours are fractions of 1, so 1 becomes 255 and 0.50196 becomes 128. The red property
    // of the vertices has no say in the face's colour.
    EXPECT_EQ(FaceTable[0].red, 255);
    EXPECT_EQ(FaceTable[0].green, 128);

    std::string big =
        plyHeader("binary_big_endian", "element vertex 3\nproperty float x\nproperty float y\n"
                                       "property float z\nelement face 1\n"
                                       "property list uchar int vertex_indices\n");
    // Three vertices of three floats, 36 bytes. The odd values 0.1 and -3.5 would come out wrong
    // if the bytes were taken in the other order.
    for (const float v : {0.1f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, -3.5f})
        appendBig(big, v);
    // The list's count is a single byte, 3, so the 4-byte corners after it begin at an odd offset
    // in the file.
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
    // The count does not fit in 64 bits either, whose limit is about 1.8e19, so the reader must
    // cope with the number itself as well as with the rows.
    const std::string elements = "element nothing 1222222222222222222222222222222\n"
                                 "element vertex 3\nproperty float x\nproperty float y\n"
                                 "property float z\nelement face 1\n"
                                 "property list uchar int vertex_indices\n";
    // The empty element has no row in the text: the first line after the header is already vertex
    // 0.
    const std::string ascii = plyHeader("ascii", elements) + "0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n";
    ASSERT_TRUE(importText(ascii, Format::ply));
    EXPECT_EQ(FaceTable.count, 1);
    // The body copies the values as they lie in memory, which matches the header's little-endian
    // claim on a little-endian machine.
    std::string binary = plyHeader("binary_little_endian", elements);
    for (const float v : {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f})
        binary.append(reinterpret_cast<const char*>(&v), sizeof v);
    binary += '\3';
    for (const std::int32_t c : {0, 1, 2})
        binary.append(reinterpret_cast<const char*>(&c), sizeof c);
    ASSERT_TRUE(importText(binary, Format::ply));
    EXPECT_EQ(FaceTable.count, 1);
}

// Three ways to end a face row: integers 0 to 255, fractions with an alpha value after them, and
// no colour, which leaves the default blue. A comment after the keyword and a blank line must not
// disturb the counts.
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

// Text STL begins with the word `solid`, but a binary header is free text and may begin with it
// too, so that word alone cannot decide how to read the file.
TEST(ExchangeDialects, StlBinaryWhoseHeaderSaysSolidIsReadAsBinary) {
    std::string bytes = "solid but binary";
    // Pads the header to its fixed 80 bytes; the triangle count must begin at byte 80.
    bytes.resize(80, ' ');
    // The count 1 in little-endian. The length 4 is given because the literal holds zero bytes, at
    // which a plain C string would end.
    bytes += std::string("\1\0\0\0", 4);
    // The normal (0, 0, 1), then the corners (0, 0, 0), (2, 0, 0) and (0, 2, 0).
    for (const float v : {0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 2.f, 0.f, 0.f, 0.f, 2.f, 0.f}) {
        const auto bits = std::bit_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>((bits >> (8 * i)) & 0xFF);
    }
    // Two attribute bytes close the record: 48 + 2 = 50 bytes for the triangle, and 80 + 4 + 50 =
    // 134 for the file.
    bytes += std::string("\0\0", 2);
    ASSERT_TRUE(importText(bytes, Format::stl));
    EXPECT_EQ(VertexTable.count, 3);
    EXPECT_EQ(VertexTable[1].x, 2.0f);
}

TEST(ExchangeImport, LargeFacesAreFannedShortAndBadOnesSkippedAndCounted) {
    // A 12-gon becomes ceil(10 / 6) = 2 faces fanned around corner 0; a 20-gon 3.
    std::string text;
    // Points on the parabola y = x * x: all different and no three in a line, so the large faces
    // are proper convex polygons.
    for (int i = 0; i < 20; ++i)
        text += "v " + std::to_string(i) + " " + std::to_string(i * i) + " 0\n";
    // The three bad faces have too few corners, a corner past the 20 vertices, and a corner 0,
    // which OBJ does not have as it counts from 1. They stand between good faces, so skipping them
    // must not stop the reading.
    text += "f 1 2 3 4 5 6 7 8 9 10 11 12\nf 1 2\nf 1 2 99\nf 1 0 2\n"
            "f 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20\n";
    ImportReport report;
    ASSERT_TRUE(importText(text, Format::obj, &report));
    // Counts faces of the file that were split, not the pieces: the 12-gon and the 20-gon count as
    // 2 and make 2 + 3 = 5 faces.
    EXPECT_EQ(report.splitFaces, 2);
    EXPECT_EQ(report.skippedFaces, 3);
    ASSERT_EQ(FaceTable.count, 5);
    EXPECT_EQ(cornersOf(0), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    // A piece has at most 8 corners: corner 0 and up to 7 others. It starts at the last corner of
    // the piece before, here 7, so neighbouring pieces share an edge and leave no gap.
    EXPECT_EQ(cornersOf(1), (std::vector<int>{0, 7, 8, 9, 10, 11}));
    EXPECT_EQ(cornersOf(2), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(cornersOf(3), (std::vector<int>{0, 7, 8, 9, 10, 11, 12, 13}));
    // A 20-gon is 18 triangles and a piece of 8 corners covers 6 of them, hence exactly 3 pieces
    // with nothing left over.
    EXPECT_EQ(cornersOf(4), (std::vector<int>{0, 13, 14, 15, 16, 17, 18, 19}));
    const std::string said = exchange::importReportText(report);
    EXPECT_NE(said.find("2 face(s) de plus de 8 sommets"), std::string::npos);
    EXPECT_NE(said.find("3 face(s)"), std::string::npos);
}

// The scene already has 3 vertices, so the file's own numbers must be shifted: its vertex 1
// becomes table index 3.
TEST(ExchangeImport, AddsAfterTheSceneAndKeepsSelections) {
    buildScene({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}, {1, 2, 3}}});
    toggleVertexSelection(1);
    selectFace(0);
    ASSERT_TRUE(exchange::importMeshBytes("v 5 5 5\nv 6 5 5\nv 5 6 5\nf 1 2 3\n", Format::obj, "",
                                          true, nullptr, nullptr));
    EXPECT_EQ(VertexTable.count, 6);
    EXPECT_EQ(cornersOf(1), (std::vector<int>{3, 4, 5}));
    // The selected vertex and face are still the old ones; the imported mesh is not selected in
    // their place.
    EXPECT_EQ(VertexSelection.count, 1);
    EXPECT_EQ(VertexSelection[0], 1);
    EXPECT_EQ(FaceSelection.count, 1);
    EXPECT_EQ(scene_test::meshMismatch(), "");
}

// One refusal to check: a label for the trace, the format to read as, the bytes, and the kind of
// error expected. The glTF tests use it as well.
struct BadFile {
    const char* what;
    Format format;
    std::string bytes;
    ExchangeError::Kind kind;
};

TEST(ExchangeImport, BadFilesAreRefusedWithTheSceneUnchanged) {
    // The count is 0x0FFFFFFF, or 268,435,455 triangles. At 50 bytes each that is over 13 billion
    // bytes, more than 32 bits can count, while the 100 zero bytes below hold just two records.
    std::string stlCount = std::string(80, ' ') + std::string("\xff\xff\xff\x0f", 4);
    stlCount += std::string(100, '\0');
    // The expected kinds tell broken structure from numbers a float cannot hold. 1e39 is past the
    // largest float, about 3.4e38, so it is notFinite even where the file declares a double. The
    // count cases claim far more rows than the bytes could hold; the PLY list announces
    // 2,147,483,647 corners with 4 bytes left.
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
        // Rebuilt for each case, so a case that did alter the scene cannot spoil the ones after
        // it. A scene with content also shows that a refusal does not empty it.
        buildScene({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}, {1, 2, 3}}});
        const Snapshot before = snapshot();
        ExchangeError error;
        EXPECT_FALSE(exchange::importMeshBytes(bad.bytes, bad.format, "", false, nullptr, &error));
        EXPECT_EQ(error.kind, bad.kind) << exchange::exchangeErrorReason(error);
        // Whatever the kind, there must be a text to show the user.
        EXPECT_FALSE(exchange::exchangeErrorReason(error).empty());
        EXPECT_EQ(snapshot(), before);
    }
}

TEST(ExchangeImport, CapacityRefusalGivesTheCountsAndTheRoomLeft) {
    resetScene();
    // Leaves room for two vertices while the file brings three, so the refusal comes from the
    // smallest possible excess.
    for (int i = 0; i < MaxVertices - 2; ++i)
        appendVertex(i, 0, 0);
    ExchangeError error;
    EXPECT_FALSE(exchange::importMeshBytes("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", Format::obj, "",
                                           false, nullptr, &error));
    EXPECT_EQ(error.kind, ExchangeError::Kind::capacity);
    EXPECT_EQ(exchange::exchangeErrorReason(error),
              "Le fichier contient 3 sommets et 1 faces ; il reste de la place pour 2 sommets et "
              "32000 faces. Rien n'a été importé.");
    // None of the three vertices was added, not even the two that would have fitted.
    EXPECT_EQ(VertexTable.count, MaxVertices - 2);
    EXPECT_EQ(FaceTable.count, 0);
    // The faces a split makes count: a 9-gon is two faces.
    resetScene();
    std::string text;
    for (int i = 0; i < 9; ++i)
        text += "v " + std::to_string(i) + " " + std::to_string(i % 3) + " 0\n";
    // A 9-gon is 7 triangles, so it needs ceil(7 / 6) = 2 faces. Half of MaxFaces of them fill the
    // table exactly, and the one triangle added below goes past it.
    for (int i = 0; i < MaxFaces / 2; ++i)
        text += "f 1 2 3 4 5 6 7 8 9\n";
    text += "f 1 2 3\n";
    EXPECT_FALSE(exchange::importMeshBytes(text, Format::obj, "", false, nullptr, &error));
    // The count given is that of the faces after splitting; the file itself has just MaxFaces / 2
    // + 1 face lines.
    EXPECT_EQ(error.fileFaces, MaxFaces + 1);
    EXPECT_EQ(FaceTable.count, 0);
}

// Opening a pipe without a writer would block and /dev/zero has no end, so the type of the file
// has to be checked before reading. A failure here may show as a test that hangs.
TEST(ExchangeImport, NonRegularFilesAreRefusedUnread) {
    const auto folder = freshFolder("exchange_special");
    const std::string pipe = (folder / "pipe.obj").string();
    // A pipe with an .obj name: the extension says nothing about what kind of file it is.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    resetScene();
    for (const std::string& name : {pipe, folder.string(), std::string("/dev/zero")}) {
        ExchangeError error;
        EXPECT_FALSE(exchange::importMeshFile(name, Format::obj, false, nullptr, &error)) << name;
        EXPECT_EQ(error.kind, ExchangeError::Kind::file);
        EXPECT_EQ(exchange::exchangeErrorReason(error), "Ce n'est pas un fichier ordinaire.");
    }
}

// Little-endian bytes of a glTF buffer.
struct Bytes {
    std::string data;
    Bytes& floats(std::initializer_list<float> values) {
        for (const float v : values)
            word(std::bit_cast<std::uint32_t>(v));
        return *this;
    }
    // Lowest byte first, whatever the machine's own order: 1 becomes 1 0 0 0. floats() goes
    // through here with the bits of each value.
    Bytes& word(std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            data += static_cast<char>((v >> (8 * i)) & 0xFF);
        return *this;
    }
    // One byte for each value, unlike word(), which writes four.
    Bytes& bytes(std::initializer_list<int> values) {
        for (const int v : values)
            data += static_cast<char>(v);
        return *this;
    }
};

std::string base64(const std::string& bytes) {
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Three bytes form 24 bits, cut into four characters of 6 bits. Missing bytes at the end count
    // as zero and their characters become `=`: the single byte `M` gives `TQ==`.
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 3; ++k)
            v = v << 8 | (i + k < bytes.size() ? static_cast<std::uint8_t>(bytes[i + k]) : 0u);
        // With r bytes left, r + 1 characters carry data: 2 for one byte, 3 for two. The
        // subtraction cannot wrap, as i is below the size inside the loop.
        for (std::size_t k = 0; k < 4; ++k)
            out += k <= (bytes.size() - i) ? alphabet[(v >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

std::string dataUri(const std::string& bytes) {
    return "data:application/octet-stream;base64," + base64(bytes);
}

// A binary glTF of `json` and, when not empty, a BIN chunk of `bin`.
std::string glb(std::string json, std::string bin) {
    // GLB chunks are padded to multiples of 4 bytes, JSON with spaces, which a JSON reader
    // ignores, and BIN with zeros. Padding comes first because the lengths written below include
    // it.
    while (json.size() % 4 != 0)
        json += ' ';
    while (bin.size() % 4 != 0)
        bin += '\0';
    Bytes out;
    // 12 bytes of file header, then 8 bytes of length and type ahead of each chunk. Without a BIN
    // chunk its 8 bytes are left out as well.
    const std::size_t total = 12 + 8 + json.size() + (bin.empty() ? 0 : 8 + bin.size());
    // Written lowest byte first, the first word spells `glTF` and the chunk types spell `JSON` and
    // `BIN` with a zero byte. The 2 is the version.
    out.word(0x46546C67).word(2).word(static_cast<std::uint32_t>(total));
    out.word(static_cast<std::uint32_t>(json.size())).word(0x4E4F534A);
    out.data += json;
    if (!bin.empty()) {
        out.word(static_cast<std::uint32_t>(bin.size())).word(0x004E4942);
        out.data += bin;
    }
    return out.data;
}

// The faces a triangle-only format gives back for `faces`: each fanned around its first
// corner as the file holds it (reversed unless raw), each triangle then turned back.
std::vector<std::vector<int>> fannedFaces(const std::vector<FaceSpec>& faces, bool raw) {
    // For the quad (0 1 2 3) not raw, the file order is 3 2 1 0, its fan (3 2 1) (3 1 0), and
    // turned back (1 2 3) (0 1 3). Raw gives (0 1 2) (0 2 3): the same quad cut along its other
    // diagonal.
    std::vector<std::vector<int>> out;
    for (const FaceSpec& face : faces) {
        std::vector<int> c = face.corners;
        if (!raw)
            std::reverse(c.begin(), c.end());
        // A face of n corners gives n - 2 triangles. Comparing k + 1 with the size avoids
        // subtracting from an unsigned number, which would wrap for very short faces.
        for (std::size_t k = 1; k + 1 < c.size(); ++k) {
            std::vector<int> triangle = {c[0], c[k], c[k + 1]};
            if (!raw)
                std::reverse(triangle.begin(), triangle.end());
            out.push_back(triangle);
        }
    }
    return out;
}

TEST(ExchangeGltf, RoundTripsKeepFloatsVerticesColoursAndFanTheFaces) {
    // Faces of one colour apart and together, so that runs of colours and materials differ.
    const std::vector<FaceSpec> triangles = {
        {{0, 1, 2}, {255, 0, 0}},     {{3, 4, 5}, {128, 7, 200}},   {{2, 0, 6}, {255, 0, 0}},
        {{7, 6, 5}, {255, 0, 0}},     {{11, 10, 9}, {1, 254, 127}}, {{8, 9, 10}, {0, 0, 0}},
        {{9, 10, 11}, {128, 7, 200}},
    };
    for (const auto& [format, name] :
         {std::pair{Format::gltf, "m.gltf"}, std::pair{Format::glb, "m.glb"}})
        for (const bool raw : {false, true})
            for (const auto* faces : {&triangles, &PolygonFaces}) {
                SCOPED_TRACE(std::string(name) + (raw ? " raw" : "") +
                             (faces == &triangles ? " triangles" : " polygons"));
                // A zero that export negates must come back as the zero it was.
                std::vector<std::array<float, 3>> vertices = Vertices;
                vertices.push_back({-0.0f, 0, 0});
                buildScene(vertices, *faces);
                // Starts from the real scene for the positions, then replaces faces and colours by
                // what a triangle format can give back.
                Snapshot expected = snapshot();
                expected.faces = fannedFaces(*faces, raw);
                expected.colours.clear();
                // Repeats the face's colour once for each of its triangles: k starts at 2, so a
                // quad adds two entries and the octagon six.
                for (const FaceSpec& face : *faces)
                    for (std::size_t k = 2; k < face.corners.size(); ++k)
                        expected.colours.push_back(face.colour);
                const std::string file = path("exchange_round_gltf", name);
                ExchangeError error;
                ASSERT_TRUE(exchange::exportMeshFile(file, format, raw, &error))
                    << exchange::exchangeErrorReason(error);
                resetScene();
                ImportReport report;
                ASSERT_TRUE(exchange::importMeshFile(file, format, raw, &report, &error))
                    << exchange::exchangeErrorReason(error);
                // Every vertex comes back, those no face uses too.
                EXPECT_EQ(snapshot(), expected);
                // The 12 shared vertices and the negative zero added above, which no face uses.
                EXPECT_EQ(report.vertices, 13);
                EXPECT_EQ(scene_test::meshMismatch(), "");
            }
}

TEST(ExchangeGltf, TextIsEmbeddedAndBinaryIsOneBinChunk) {
    // The colour is chosen for its fractions: 128 / 255 and 1 / 255 have no short decimal form, so
    // the text below shows that they are written with full precision.
    buildScene({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}, {255, 128, 1}}});
    const auto folder = freshFolder("exchange_gltf_written");
    ASSERT_TRUE(
        exchange::exportMeshFile((folder / "m.gltf").string(), Format::gltf, false, nullptr));
    ASSERT_TRUE(exchange::exportMeshFile((folder / "m.glb").string(), Format::glb, false, nullptr));
    const auto text = scene_test::readFileBytes(folder / "m.gltf");
    const std::string gltf(text.begin(), text.end());
    EXPECT_NE(gltf.find("\"uri\":\"data:application/octet-stream;base64,"), std::string::npos);
    EXPECT_NE(gltf.find("\"baseColorFactor\":[1,0.5019607843137255,0.00392156862745098,1]"),
              std::string::npos);
    const auto binary = scene_test::readFileBytes(folder / "m.glb");
    const std::string bytes(binary.begin(), binary.end());
    // 12 bytes of file header and two chunk headers of 8 make 28; the fixed offsets read below
    // need at least that much.
    ASSERT_GE(bytes.size(), 28u);
    EXPECT_EQ(bytes.substr(0, 4), "glTF");
    EXPECT_EQ(bytes.size() % 4, 0u);
    // Bytes 8 to 11 hold the total length, lowest byte first. The two low ones are enough for a
    // file this small.
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[8]) | static_cast<std::uint8_t>(bytes[9]) << 8,
              static_cast<int>(bytes.size()));
    EXPECT_EQ(bytes.find("\"uri\""), std::string::npos);
    // 3 positions and 3 indices: 48 bytes of BIN, the last chunk.
    EXPECT_EQ(bytes.substr(bytes.size() - 56, 8), std::string("\x30\0\0\0BIN\0", 8));
}

// Two position sets and a few indices, used by the hand-written files below.
std::string handBuffer() {
    // The offsets must agree with the buffer views in handJson: 36 + 8 + 48 = 92 bytes. The index
    // 9 is past the three positions on purpose, to make one bad triangle.
    Bytes b;
    b.floats({0, 0, 0, 1, 0, 0, 0, 1, 0});          // 0: three positions
    b.bytes({0, 1, 2, 0, 2, 9, 0, 0});              // 36: six ubyte indices, padded
    b.floats({0, 0, 1, 1, 0, 1, 0, 1, 1, 1, 1, 1}); // 44: four positions
    return b.data;
}

std::string handJson(const std::string& bufferUri, const std::string& sceneAndNodes) {
    // An empty `bufferUri` leaves the key out, and the buffer is then the BIN chunk of a GLB.
    // `sceneAndNodes` must not end with a comma, since one is added here. The primitives are
    // indexed triangles, a strip (mode 5), lines (mode 1), and the indexed triangles again with a
    // material that sets no colour.
    return R"({"asset":{"version":"2.0"},)" + sceneAndNodes + R"(,
"meshes":[{"primitives":[
 {"attributes":{"POSITION":0},"indices":1,"material":0},
 {"attributes":{"POSITION":2},"mode":5},
 {"attributes":{"POSITION":0},"mode":1},
 {"attributes":{"POSITION":0,"NORMAL":0},"indices":1,"material":1}]}],
"materials":[{"pbrMetallicRoughness":{"baseColorFactor":[1,0.50196,0,1]}},{}],
"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"},
 {"bufferView":1,"componentType":5121,"count":6,"type":"SCALAR"},
 {"bufferView":2,"componentType":5126,"count":4,"type":"VEC3"}],
"bufferViews":[{"buffer":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":6},
 {"buffer":0,"byteOffset":44,"byteLength":48}],
"buffers":[{"byteLength":92)" +
           (bufferUri.empty() ? "" : R"(,"uri":")" + bufferUri + "\"") + "}]}";
}

// Node 1 scales by 2 under node 0's move by 10 along x; node 2 mirrors x under it too;
// node 3 belongs to scene 0, which is not the default one.
const std::string HandNodes = R"("scene":1,"scenes":[{"nodes":[3]},{"nodes":[0]}],
"nodes":[{"translation":[10,0,0],"children":[1,2]},{"scale":[2,2,2],"mesh":0},
 {"matrix":[-1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1],"mesh":0},{"mesh":0}])";

// Compared as floats, so unlike in Snapshot a 0 and a -0 left by a transform are equal.
std::vector<std::array<float, 3>> positions() {
    std::vector<std::array<float, 3>> out;
    for (int i = 0; i < VertexTable.count; ++i)
        out.push_back({VertexTable[i].x, VertexTable[i].y, VertexTable[i].z});
    return out;
}

// One colour for each face, in table order, so a whole scene's colours can be checked in one
// comparison.
std::vector<std::array<int, 3>> colours() {
    std::vector<std::array<int, 3>> out;
    for (int i = 0; i < FaceTable.count; ++i)
        out.push_back({static_cast<int>(FaceTable[i].red), static_cast<int>(FaceTable[i].green),
                       static_cast<int>(FaceTable[i].blue)});
    return out;
}

TEST(ExchangeGltf, DefaultSceneNodeTransformsAndEveryTrianglePrimitive) {
    const std::string json = handJson(dataUri(handBuffer()), HandNodes);
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "glb" : "gltf");
        // The same scene in both containers: the text carries the buffer as a data address, the
        // binary form as its BIN chunk with no address in the JSON.
        const std::string bytes = binary ? glb(handJson("", HandNodes), handBuffer()) : json;
        ImportReport report;
        ExchangeError error;
        ASSERT_TRUE(importText(bytes, binary ? Format::glb : Format::gltf, &report, &error))
            << exchange::exchangeErrorReason(error);
        // Each node shows its own copy of the two position sets, once for all the
        // primitives that share one.
        const std::vector<std::array<float, 3>> expectedPositions = {
            {10, 0, 0}, {12, 0, 0}, {10, 2, 0}, {10, 0, 2}, {12, 0, 2}, {10, 2, 2}, {12, 2, 2},
            {10, 0, 0}, {9, 0, 0},  {10, 1, 0}, {10, 0, 1}, {9, 0, 1},  {10, 1, 1}, {9, 1, 1}};
        // Node 1 takes the point (1, 0, 0) to 1 * 2 + 10 = 12 and node 2 takes it to -1 + 10 = 9.
        // Each node adds 3 + 4 = 7 vertices, though four primitives refer to them.
        EXPECT_EQ(positions(), expectedPositions);
        // The strip's second triangle turns round; the mirror turns every triangle back;
        // the triangle naming vertex 9 of three is skipped; the lines bring nothing.
        const std::vector<std::vector<int>> expectedFaces = {{0, 1, 2},    {3, 4, 5}, {4, 6, 5},
                                                             {0, 1, 2},    {7, 9, 8}, {10, 12, 11},
                                                             {11, 12, 13}, {7, 9, 8}};
        // Must hold before the loop below, which reads eight faces.
        ASSERT_EQ(FaceTable.count, 8);
        for (int f = 0; f < 8; ++f)
            EXPECT_EQ(cornersOf(f), expectedFaces[static_cast<std::size_t>(f)]) << f;
        // Orange comes from the first material. The strip names no material and gets the import's
        // blue, while a material without a base colour is white, the glTF default.
        const std::array<int, 3> orange = {255, 128, 0}, blue = {0, 0, 255},
                                 white = {255, 255, 255};
        EXPECT_EQ(colours(), (std::vector<std::array<int, 3>>{orange, blue, blue, white, orange,
                                                              blue, blue, white}));
        EXPECT_EQ(report.skippedFaces, 4); // once for each of the two primitives and nodes
        EXPECT_EQ(scene_test::meshMismatch(), "");
    }
    // A binary file named as text, or the other way round, is read by what it holds.
    ASSERT_TRUE(importText(glb(handJson("", HandNodes), handBuffer()), Format::gltf));
    EXPECT_EQ(FaceTable.count, 8);
    ASSERT_TRUE(importText(json, Format::glb));
    EXPECT_EQ(FaceTable.count, 8);
}

TEST(ExchangeGltf, BuffersBesideTheFileAreReadOnlyWhenRegularAndLocal) {
    const auto folder = freshFolder("exchange_gltf_side");
    const std::string buffer = handBuffer();
    // The name has a space, so the address in the JSON has to write it as %20 and the reader has
    // to decode it before looking for the file.
    scene_test::writeFileBytes(folder / "side buffer.bin",
                               std::vector<std::uint8_t>(buffer.begin(), buffer.end()));
    std::filesystem::create_directory(folder / "dir.bin");
    const std::string nodes = R"("scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}])";
    // Rewrites the same m.gltf with another buffer address and returns its path; the buffer is
    // then looked for in that file's folder.
    const auto write = [&](const std::string& uri) {
        const std::string json = handJson(uri, nodes);
        scene_test::writeFileBytes(folder / "m.gltf",
                                   std::vector<std::uint8_t>(json.begin(), json.end()));
        return (folder / "m.gltf").string();
    };
    resetScene();
    ImportReport report;
    ExchangeError error;
    ASSERT_TRUE(
        exchange::importMeshFile(write("side%20buffer.bin"), Format::gltf, true, &report, &error))
        << exchange::exchangeErrorReason(error);
    // One node shows the mesh once: 3 + 4 positions, and 1 + 2 + 1 triangles after the bad one is
    // skipped in each indexed primitive.
    EXPECT_EQ(VertexTable.count, 7);
    EXPECT_EQ(FaceTable.count, 4);

    struct Refused {
        std::string uri;
        std::string reason;
    };
    // A missing file, a directory and two addresses with a scheme. `ftp:m.bin` has no slashes, so
    // looking for `://` would not recognise it.
    const std::vector<Refused> cases = {
        {"gone.bin", "Le fichier « gone.bin » dont il a besoin est illisible : Ce fichier "
                     "n'existe pas."},
        {"dir.bin", "Le fichier « dir.bin » dont il a besoin est illisible : Ce n'est pas un "
                    "fichier ordinaire."},
        {"https://example.com/m.bin",
         "Le fichier demande « https://example.com/m.bin », une adresse web : elle n'est pas "
         "lue."},
        {"ftp:m.bin", "Le fichier demande « ftp:m.bin », une adresse web : elle n'est pas lue."},
    };
    for (const Refused& refused : cases) {
        SCOPED_TRACE(refused.uri);
        resetScene();
        EXPECT_FALSE(
            exchange::importMeshFile(write(refused.uri), Format::gltf, true, nullptr, &error));
        // The glTF file itself is readable, so the error names the file it depends on. A lost
        // buffer is fatal, unlike a lost OBJ material file, because the positions are in it.
        EXPECT_EQ(error.kind, ExchangeError::Kind::companion);
        EXPECT_EQ(exchange::exchangeErrorReason(error), refused.reason);
        EXPECT_EQ(VertexTable.count, 0);
    }
}

TEST(ExchangeGltf, BadFilesAreRefusedWithTheSceneUnchanged) {
    const std::string buffer = handBuffer();
    const std::string nodes = R"("scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}])";
    const std::string good = handJson(dataUri(buffer), nodes);
    // Changes the first occurrence of `from` and nothing else. If handJson is edited so that the
    // piece is no longer there, the check fails with its text, instead of a case silently testing
    // the good file.
    const auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    const std::string goodGlb = glb(handJson("", nodes), buffer);
    std::string longerGlb = goodGlb;
    // Byte 8 is the low byte of the total length, after 4 bytes of signature and 4 of version.
    longerGlb[8] = static_cast<char>(longerGlb[8] + 4); // the header claims 4 more bytes
    std::string chunkPastEnd = goodGlb;
    chunkPastEnd[12] = static_cast<char>(0xFF); // the JSON chunk's length
    chunkPastEnd[13] = static_cast<char>(0xFF);
    std::string binPastEnd = goodGlb;
    // The chunk header starts 8 bytes before the 92 bytes of data, and its first byte is the low
    // byte of the length. Writing 93 there claims a single byte too many.
    const std::size_t binHeader = binPastEnd.size() - 8 - 92;
    binPastEnd[binHeader] = static_cast<char>(93);
    std::string notJsonFirst = goodGlb;
    // Byte 16 is the first letter of the first chunk's type, after its 4-byte length at byte 12.
    notJsonFirst[16] = 'X';
    std::string version1 = goodGlb;
    version1[4] = 1;
    Bytes infinite;
    // Replaces the first 36 bytes, the three positions, with an infinite y in the last one. The
    // rest of the buffer is appended unchanged, so its length and offsets still agree.
    infinite.floats({0, 0, 0, 1, 0, 0, 0, std::numeric_limits<float>::infinity(), 0});
    infinite.data += buffer.substr(36);
    // The sizes miss their limits narrowly: 5 positions need 60 bytes of a 48-byte view, 44 + 52
    // is 96 in a buffer of 92, and a stride of 8 is below the 12 bytes of a position. The count
    // 4294967297 is 2^32 + 1, which would pass as 1 if cut to 32 bits. The scale 1e300 fits a
    // double, but the resulting position does not fit a float.
    const std::vector<BadFile> cases = {
        {"glb header longer than the file", Format::glb, longerGlb, ExchangeError::Kind::malformed},
        {"glb cut in its header", Format::glb, goodGlb.substr(0, 10),
         ExchangeError::Kind::malformed},
        {"glb cut in its BIN chunk", Format::glb, goodGlb.substr(0, goodGlb.size() - 8),
         ExchangeError::Kind::malformed},
        {"glb JSON chunk past the end", Format::glb, chunkPastEnd, ExchangeError::Kind::malformed},
        {"glb BIN chunk past the end", Format::glb, binPastEnd, ExchangeError::Kind::malformed},
        {"glb first chunk not JSON", Format::glb, notJsonFirst, ExchangeError::Kind::malformed},
        {"glb version 1", Format::glb, version1, ExchangeError::Kind::unsupported},
        {"json truncated", Format::gltf, good.substr(0, good.size() / 2),
         ExchangeError::Kind::malformed},
        {"json nested too deep", Format::gltf, std::string(100000, '[') + std::string(100000, ']'),
         ExchangeError::Kind::malformed},
        {"json not an object", Format::gltf, "[1,2]", ExchangeError::Kind::malformed},
        {"json trailing comma", Format::gltf, replaced("}]}],", "},]}],"),
         ExchangeError::Kind::malformed},
        {"accessor count past its view", Format::gltf, replaced("\"count\":4,", "\"count\":5,"),
         ExchangeError::Kind::malformed},
        {"accessor count past every byte", Format::gltf,
         replaced("\"count\":4,", "\"count\":4000000000,"), ExchangeError::Kind::malformed},
        {"accessor of zeros past any file", Format::gltf,
         replaced("{\"bufferView\":2,\"componentType\":5126,\"count\":4,",
                  "{\"componentType\":5126,\"count\":4294967297,"),
         ExchangeError::Kind::malformed},
        {"accessor offset past its view", Format::gltf,
         replaced("\"bufferView\":2,", "\"bufferView\":2,\"byteOffset\":4,"),
         ExchangeError::Kind::malformed},
        {"view past its buffer", Format::gltf,
         replaced("\"byteOffset\":44,\"byteLength\":48", "\"byteOffset\":44,\"byteLength\":52"),
         ExchangeError::Kind::malformed},
        {"buffer shorter than its byteLength", Format::gltf,
         replaced("\"byteLength\":92", "\"byteLength\":96"), ExchangeError::Kind::malformed},
        {"stride shorter than an element", Format::gltf,
         replaced("\"byteLength\":36}", "\"byteLength\":36,\"byteStride\":8}"),
         ExchangeError::Kind::malformed},
        {"float indices", Format::gltf, replaced("5121", "5126"), ExchangeError::Kind::malformed},
        {"accessor that does not exist", Format::gltf, replaced("\"indices\":1,", "\"indices\":7,"),
         ExchangeError::Kind::malformed},
        {"web address", Format::gltf, handJson("http://example.com/b.bin", nodes),
         ExchangeError::Kind::companion},
        {"buffer beside bytes that have no place", Format::gltf, handJson("b.bin", nodes),
         ExchangeError::Kind::companion},
        {"buffer of neither address nor chunk", Format::gltf, handJson("", nodes),
         ExchangeError::Kind::malformed},
        {"infinite position", Format::gltf, handJson(dataUri(infinite.data), nodes),
         ExchangeError::Kind::notFinite},
        {"transform past the floats", Format::gltf,
         replaced("{\"mesh\":0}", "{\"mesh\":0,\"scale\":[1e300,1,1]}"),
         ExchangeError::Kind::notFinite},
        {"node its own child", Format::gltf,
         replaced("{\"mesh\":0}", "{\"mesh\":0,\"children\":[0]}"), ExchangeError::Kind::malformed},
        {"node of two parents", Format::gltf,
         replaced(R"("scenes":[{"nodes":[0]}])", R"("scenes":[{"nodes":[0,0]}])"),
         ExchangeError::Kind::malformed},
        {"no scene", Format::gltf, replaced(R"("scenes":[{"nodes":[0]}],)", ""),
         ExchangeError::Kind::malformed},
        {"required extension", Format::gltf,
         replaced("\"asset\"", "\"extensionsRequired\":[\"KHR_draco_mesh_compression\"],\"asset\""),
         ExchangeError::Kind::unsupported},
        {"sparse positions", Format::gltf, replaced("\"count\":4,", "\"count\":4,\"sparse\":{},"),
         ExchangeError::Kind::unsupported},
        {"version 1", Format::gltf, replaced("\"2.0\"", "\"1.0\""),
         ExchangeError::Kind::unsupported},
        {"data buffer not in base64", Format::gltf,
         handJson("data:application/octet-stream,abc", nodes), ExchangeError::Kind::unsupported},
    };
    for (const BadFile& bad : cases) {
        SCOPED_TRACE(bad.what);
        buildScene({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}, {1, 2, 3}}});
        const Snapshot before = snapshot();
        ExchangeError error;
        // No folder is given, so a buffer address naming a file beside the bytes is refused as a
        // companion error.
        EXPECT_FALSE(exchange::importMeshBytes(bad.bytes, bad.format, "", false, nullptr, &error));
        EXPECT_EQ(error.kind, bad.kind) << exchange::exchangeErrorReason(error);
        EXPECT_FALSE(exchange::exchangeErrorReason(error).empty());
        EXPECT_EQ(snapshot(), before);
    }
    // The good files the cases were made from are read.
    EXPECT_TRUE(importText(good, Format::gltf));
    EXPECT_TRUE(importText(goodGlb, Format::glb));
}

TEST(ExchangeGltf, CapacityRefusalCountsWhatTheNodesShowWithoutReadingIt) {
    // Ten nodes show a mesh of 30,000 vertices (zeros: no buffer at all) and 10,000 triangles.
    std::string nodes;
    // The comma goes before each entry but the first, as a trailing one would make the JSON
    // malformed.
    for (int i = 0; i < 10; ++i)
        nodes += std::string(i > 0 ? "," : "") + "{\"mesh\":0}";
    // An accessor without a buffer view stands for zeros, so a tiny text can claim a large mesh.
    // Without indices each 3 vertices form a triangle: 30,000 give 10,000, and ten nodes make
    // 300,000 and 100,000. The second primitive has a count of 0 and adds nothing.
    const std::string json =
        R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[0,1,2,3,4,5,6,7,8,9]}],"nodes":[)" +
        nodes + R"(],"meshes":[{"primitives":[{"attributes":{"POSITION":0}},
        {"attributes":{"POSITION":1}}]}],"accessors":[
        {"componentType":5126,"count":30000,"type":"VEC3"},
        {"componentType":5126,"count":0,"type":"VEC3"}]})";
    resetScene();
    ExchangeError error;
    // The refusal must come from the counts multiplied by the nodes; a single copy of the mesh
    // would still fit in the 32,000 places.
    EXPECT_FALSE(exchange::importMeshBytes(json, Format::gltf, "", false, nullptr, &error));
    EXPECT_EQ(exchange::exchangeErrorReason(error),
              "Le fichier contient 300000 sommets et 100000 faces ; il reste de la place pour "
              "32000 sommets et 32000 faces. Rien n'a été importé.");
    EXPECT_EQ(VertexTable.count, 0);
}

TEST(ExchangeFormats, NamesAndExtensions) {
    // The extension is matched without regard to case, as is the format name further down.
    EXPECT_EQ(exchange::formatOfPath("a/B.OBJ"), Format::obj);
    EXPECT_EQ(exchange::formatOfPath("x.Ply"), Format::ply);
    EXPECT_EQ(exchange::formatOfPath("x.kvl"), Format::kvl);
    EXPECT_EQ(exchange::formatOfPath("x.glb"), Format::glb);
    // The dot belongs to a folder, so the file itself has no extension and no format.
    EXPECT_EQ(exchange::formatOfPath("dir.obj/x"), std::nullopt);
    EXPECT_EQ(exchange::formatOfPath("x.txt"), std::nullopt);
    EXPECT_EQ(exchange::formatNamed("STL-ascii"), Format::stlAscii);
    EXPECT_EQ(exchange::materialPathFor("d.x/model.obj"), "d.x/model.mtl");
    // Without an extension .mtl is appended. Cutting at the last dot of the whole path would
    // wrongly give `d.mtl`.
    EXPECT_EQ(exchange::materialPathFor("d.x/model"), "d.x/model.mtl");
}

} // namespace
