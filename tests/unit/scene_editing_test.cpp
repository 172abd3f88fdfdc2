// The editing operations on small scenes, checked against the tables and, after every
// case, against the scene's mesh builder.
#include "scene/editing.h"
#include "scene/history.h"
#include "scene/holders.h"
#include "scene/model.h"
#include "scene/scene_file.h"
#include "support/history_sequence.h"
#include "support/scene_support.h"
#include "views/view_window.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cctype>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using scene_test::meshMismatch;
using scene_test::resetScene;

// n vertices at distinct positions that make no degenerate triangle among neighbours.
void addVertices(int n) {
    // The x coordinate is the index itself, so positions stay distinct for any n. Index 3, for
    // example, goes to (3, 2, -1.5), because 9 % 7 is 2.
    for (int i = 0; i < n; ++i)
        appendVertex(i, (i * i) % 7, -0.5 * i);
}

// Toggles one index after another, so the order given becomes the selection order. An index that
// is already selected, or that comes twice in the list, is taken out again: {0, 1, 2, 1} on an
// empty selection leaves 0 2.
void selectVertices(std::initializer_list<int> indices) {
    for (const int index : indices)
        toggleVertexSelection(index);
}

// The selection has to be emptied first, since toggling a corner that was already selected would
// drop it from the face. It is emptied again at the end, so a case that wants selected vertices
// must select them after its last addFace. The corner order given is the winding order of the
// face.
void addFace(std::initializer_list<int> corners) {
    clearVertexSelection();
    selectVertices(corners);
    createFaceFromSelection();
    clearVertexSelection();
}

// Prints the list as it stands, unsorted, because the order is part of what the cases check: it
// decides the corners of a new face. An empty selection gives an empty string.
std::string vertexSelectionText() {
    std::ostringstream out;
    for (int k = 0; k < VertexSelection.count; ++k)
        out << (k ? " " : "") << VertexSelection[k];
    return out.str();
}

// Also in list order, which sets the order in which a flip appends its copies.
std::string faceSelectionText() {
    std::ostringstream out;
    for (int k = 0; k < FaceSelection.count; ++k)
        out << (k ? " " : "") << FaceSelection[k];
    return out.str();
}

// "c0 c1 c2/r,g,b; ..." in table order.
std::string facesText() {
    std::ostringstream out;
    for (int i = 0; i < FaceTable.count; ++i) {
        const Face& face = FaceTable[i];
        out << (i ? "; " : "");
        for (int c = 0; c < face.vertexCount; ++c)
            out << (c ? " " : "") << face.meshVertexIndex[static_cast<std::size_t>(c)];
        // Default stream formatting writes a whole-number colour without a decimal point, so the
        // expected strings can say 0,0,255.
        out << '/' << face.red << ',' << face.green << ',' << face.blue;
    }
    return out.str();
}

// `prepare` builds the scene, `operation` is the case's one operation, recorded as a step
// of kind `step` (none: the operation starts a new history, as its callers do).
struct EditCase {
    // Also becomes the test's name through caseName, so two cases must not turn into the same text
    // once punctuation and spaces are replaced.
    const char* name;
    // Runs after the history is cleared and outside any step; a case whose operation changes
    // nothing then expects that there is nothing to undo.
    std::function<void()> prepare;
    std::function<void()> operation;
    std::optional<StepName> step;
    // Expected size of VertexTable after the operation, including the vertices that prepare made.
    int vertices;
    const char* faces; // null: not compared (the grid's 393 faces)
    // Expected selections in list order, as the two text helpers print them; an empty string means
    // nothing is selected.
    const char* vertexSelection;
    const char* faceSelection;
};

const EditCase editCases[] = {
    {"toggling twice removes, a third time appends",
     [] {
         // The second 1 in the list takes vertex 1 out and leaves 0 2. The operation then toggles
         // it back in, and it lands at the end: 0 2 1.
         addVertices(4);
         selectVertices({0, 1, 2, 1});
     },
     [] { selectVertices({1}); }, StepName::Selection, 4, "", "0 2 1", ""},
    {"clearing an empty vertex selection changes nothing", [] { addVertices(2); },
     clearVertexSelection, StepName::Selection, 2, "", "", ""},
    {"two selected vertices make no face",
     [] {
         // A face needs at least three corners, so the call returns 0 and the selection stays as
         // it was.
         addVertices(3);
         selectVertices({0, 1});
     },
     [] { EXPECT_EQ(createFaceFromSelection(), 0); }, StepName::CreateFace, 3, "", "0 1", ""},
    {"nine selected vertices make a face of the first eight",
     [] {
         // Vertex 0 is ninth in the list, so it is left out of the face but stays in the
         // selection. Selecting in falling order tells the list order apart from the index order.
         addVertices(9);
         selectVertices({8, 7, 6, 5, 4, 3, 2, 1, 0});
     },
     [] { EXPECT_EQ(createFaceFromSelection(), 1); }, StepName::CreateFace, 9,
     "8 7 6 5 4 3 2 1/0,0,255", "8 7 6 5 4 3 2 1 0", ""},
    {"the same command twice makes two faces",
     [] {
         // Making a face leaves the vertex selection alone, so the second call sees the same three
         // corners and adds an equal face; duplicates are not merged.
         addVertices(3);
         selectVertices({2, 0, 1});
         createFaceFromSelection();
     },
     [] { createFaceFromSelection(); }, StepName::CreateFace, 3, "2 0 1/0,0,255; 2 0 1/0,0,255",
     "2 0 1", ""},
    {"selecting a listed face again changes nothing",
     [] {
         // Unlike toggling a vertex, selecting a listed face neither removes it nor moves it to
         // the end. The scene is the same before and after, so the case also expects no recorded
         // step.
         addVertices(4);
         addFace({0, 1, 2});
         addFace({1, 2, 3});
         selectFace(1);
         selectFace(0);
     },
     [] { selectFace(1); }, StepName::SelectionFace, 4, "0 1 2/0,0,255; 1 2 3/0,0,255", "", "1 0"},
    {"deleting faces 3 and 1 of five keeps 0, 2, 4 in order",
     [] {
         // Face i has corners i, i+1, i+2. The survivors close up to indices 0, 1 and 2, and their
         // order does not depend on the order in which 3 and 1 were selected.
         addVertices(7);
         for (int i = 0; i < 5; ++i)
             addFace({i, i + 1, i + 2});
         // A selected vertex that no deleted face uses: the expected empty vertex selection shows
         // that the delete clears that list as well.
         selectVertices({6});
         selectFace(3);
         selectFace(1);
     },
     deleteSelectedFaces, StepName::Delete, 7, "0 1 2/0,0,255; 2 3 4/0,0,255; 4 5 6/0,0,255", "",
     ""},
    {"deleting every face leaves the vertices",
     [] {
         addVertices(4);
         addFace({0, 1, 2});
         addFace({1, 2, 3});
         selectFace(0);
         selectFace(1);
     },
     deleteSelectedFaces, StepName::Delete, 4, "", "", ""},
    {"flipping reverses the corners at the end of the table and selects the copy",
     [] {
         // Face 1 is replaced by its reversed copy, so the table keeps two faces and the copy sits
         // at index 1 again.
         addVertices(7);
         addFace({0, 1, 2});
         addFace({4, 5, 6});
         // A colour other than the 0,0,255 of a new face, so that a copy which failed to take over
         // its source's colour would show.
         FaceTable[1].setColour(10, 20, 30);
         selectFace(1);
     },
     flipSelectedFaces, StepName::Flip, 7, "0 1 2/0,0,255; 6 5 4/10,20,30", "", "1"},
    {"two flips restore the corner order",
     [] {
         // The first flip leaves its copy selected at index 0, which is why the second flip can
         // follow without another selectFace.
         addVertices(7);
         addFace({4, 5, 6});
         selectFace(0);
         flipSelectedFaces();
     },
     flipSelectedFaces, StepName::Flip, 7, "4 5 6/0,0,255", "", "0"},
    {"flipped faces come in list order, selected newest first",
     [] {
         // The list is 2, 0. The unlisted face 1 moves to index 0, the copy of face 2 goes to
         // index 1 and the copy of face 0 to index 2. Newest first, the new selection reads 2 1.
         addVertices(5);
         addFace({0, 1, 2});
         addFace({1, 2, 3});
         addFace({2, 3, 4});
         selectFace(2);
         selectFace(0);
     },
     flipSelectedFaces, StepName::Flip, 5, "1 2 3/0,0,255; 4 3 2/0,0,255; 2 1 0/0,0,255", "",
     "2 1"},
    {"inverting vertices 2, 0 of four selects 1, 3",
     [] {
         addVertices(4);
         selectVertices({2, 0});
     },
     invertSelection, StepName::Invert, 4, "", "1 3", ""},
    {"inverting faces selects the others in increasing order",
     [] {
         addVertices(6);
         for (int i = 0; i < 4; ++i)
             addFace({i, i + 1, i + 2});
         selectFace(2);
         selectFace(0);
     },
     invertSelection, StepName::Invert, 6,
     "0 1 2/0,0,255; 1 2 3/0,0,255; 2 3 4/0,0,255; 3 4 5/0,0,255", "", "1 3"},
    {"inverting empty selections leaves them empty",
     [] {
         // With nothing selected an inversion does not select everything: both lists stay empty,
         // and no step is recorded.
         addVertices(4);
         addFace({0, 1, 2});
     },
     invertSelection, StepName::Invert, 4, "0 1 2/0,0,255", "", ""},
    {"copying appends unselected copies and keeps the selection",
     [] {
         // The copies take the indices 8 and 9, in the order of the list; the originals 7 and 3
         // stay selected.
         addVertices(8);
         selectVertices({7, 3});
     },
     [] { copySelection(1, 0, 0); }, StepName::Copy, 10, "", "7 3", ""},
    {"colours of the selected faces are not clamped",
     [] {
         addVertices(4);
         addFace({0, 1, 2});
         addFace({1, 2, 3});
         selectFace(1);
     },
     [] { setSelectedFacesColour(300, -5, 70); }, StepName::Colour, 4,
     "0 1 2/0,0,255; 1 2 3/300,-5,70", "", "1"},
    {"a vertex is appended shown and unselected",
     [] {
         addVertices(3);
         addFace({0, 1, 2});
         selectVertices({1});
     },
     [] { appendVertex(0.1, -2, 3); }, StepName::CreateVertex, 4, "0 1 2/0,0,255", "1", ""},
    {"moving a corner turns its face",
     [] {
         // The face text holds vertex indices and colours, not positions, so the move leaves it
         // unchanged. The turned faces are left to the mesh comparison and the undo and redo
         // checks.
         addVertices(4);
         addFace({0, 1, 2});
         addFace({1, 2, 3});
         selectVertices({2, 0});
     },
     [] { moveSelection(0.1, 0.7, -3); }, StepName::Move, 4, "0 1 2/0,0,255; 1 2 3/0,0,255", "2 0",
     ""},
    {"hiding and showing",
     [] {
         // The selection is changed to vertex 0 before the operation, so vertices 3 and 1 are
         // hidden but unselected when everything is shown. The hidden flags themselves are checked
         // in the HideAndShow test.
         addVertices(4);
         selectVertices({3, 1});
         hideSelectedVertices();
         clearVertexSelection();
         selectVertices({0});
     },
     showAllVertices, StepName::Show, 4, "", "0", ""},
    {"hiding keeps the selection",
     [] {
         addVertices(4);
         selectVertices({3, 1});
     },
     hideSelectedVertices, StepName::Hide, 4, "", "3 1", ""},
    {"a grid after a face clears the vertex selection",
     [] {
         // The grid adds 225 vertices to the three here, giving 228, and 392 faces to the one
         // here. The face selection survives although the vertex selection is emptied.
         addVertices(3);
         addFace({0, 1, 2});
         selectVertices({1});
         selectFace(0);
     },
     generateGrid, StepName::Grid, 228, nullptr, "", "0"},
    {"a new scene is empty",
     [] {
         addVertices(4);
         addFace({0, 1, 2});
         selectVertices({1});
         selectFace(0);
     },
     newScene, std::nullopt, 0, "", "", ""},
};

class EditingCase : public ::testing::TestWithParam<EditCase> {};

// Runs one row of editCases: prepare, one recorded operation, comparison with the row, then undo
// and redo. Both scene and history are global state shared by all tests of this program, so they
// are reset before anything else.
TEST_P(EditingCase, LeavesTablesSelectionsAndMeshInStep) {
    resetScene();
    clearHistory();
    GetParam().prepare();
    // Taken after prepare and before the step begins, so that it is exactly the state an undo has
    // to bring back.
    const auto before = history_sequence::snapshot();
    if (GetParam().step)
        beginStep(*GetParam().step);
    GetParam().operation();
    finishStep();
    // An operation without a step starts a new history, so the test does here what such an
    // operation's callers do.
    if (!GetParam().step)
        clearHistory();
    EXPECT_EQ(VertexTable.count, GetParam().vertices);
    if (GetParam().faces != nullptr) {
        EXPECT_EQ(facesText(), GetParam().faces);
    }
    EXPECT_EQ(vertexSelectionText(), GetParam().vertexSelection);
    EXPECT_EQ(faceSelectionText(), GetParam().faceSelection);
    EXPECT_EQ(meshMismatch(), "");
    // Undo gives back the scene from before the operation, redo the one after it; an
    // operation that changed nothing recorded nothing.
    const auto after = history_sequence::snapshot();
    // Returning here matters: with nothing recorded, the undo asserted below could not succeed.
    if (!GetParam().step || before == after) {
        EXPECT_FALSE(canUndo());
        return;
    }
    // A failed undo ends the case at once, since the comparisons after it would only repeat the
    // failure.
    ASSERT_EQ(undoStep(), 1);
    EXPECT_EQ(history_sequence::snapshot(), before) << "after undo";
    EXPECT_EQ(meshMismatch(), "") << "after undo";
    EXPECT_EQ(history_sequence::builderMismatch(), "") << "after undo";
    ASSERT_EQ(redoStep(), 1);
    EXPECT_EQ(history_sequence::snapshot(), after) << "after redo";
    EXPECT_EQ(meshMismatch(), "") << "after redo";
    EXPECT_EQ(history_sequence::builderMismatch(), "") << "after redo";
    // After the redo the step is the next one to undo again, and it must have kept its kind.
    EXPECT_EQ(undoName(), *GetParam().step);
}

// GoogleTest accepts only letters, digits and underscores in these names, so any other character
// becomes an underscore: "a new scene is empty" turns into a_new_scene_is_empty. The cast is
// needed because isalnum is undefined for negative char values.
std::string caseName(const ::testing::TestParamInfo<EditCase>& param) {
    std::string name;
    for (const char* c = param.param.name; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Scene, EditingCase, ::testing::ValuesIn(editCases), caseName);

// Goes from the face's record through its normal index to the vector stored in the mesh builder,
// so it reads what was sent to the mesh. It looks at corner 0 alone; everyCornerHas covers the
// rest.
rm::D3DVECTOR firstNormal(int face) {
    return sceneMeshHolder().meshBuilder->normal(FaceTable[face].normalIndex[0]);
}

struct NormalCase {
    const char* name;
    // Appended as vertices 0, 1, 2 and so on, and joined in that order, so corner numbers and
    // vertex indices agree.
    std::vector<std::array<double, 3>> corners;
    // Compared exactly, without a tolerance.
    std::array<float, 3> normal;
};

// Every corner's normal of face `face`, which must all be `normal`.
::testing::AssertionResult everyCornerHas(int face, const std::array<float, 3>& normal) {
    for (int c = 0; c < FaceTable[face].vertexCount; ++c) {
        const rm::D3DVECTOR n = sceneMeshHolder().meshBuilder->normal(
            FaceTable[face].normalIndex[static_cast<std::size_t>(c)]);
        // A NaN is unequal to any number, so it fails here too, while a negative zero passes as 0.
        // The message names the first corner that differs.
        if (n.x != normal[0] || n.y != normal[1] || n.z != normal[2])
            return ::testing::AssertionFailure()
                   << "corner " << c << " has (" << n.x << ", " << n.y << ", " << n.z << ")";
    }
    return ::testing::AssertionSuccess();
}

// The normal is the cross product of two corner offsets from corner 0, divided by its length.
// Pairs are tried as (1, 2), (1, 3), (1, 4) and on to (2, 3), and the first product that is not
// zero wins. For offsets (1, 0, 0) and (5, 4, -3) the product is (0, 3, 4) with length 5, which
// gives (0, 0.6, 0.8). A corner lying on corner 0 has a zero offset, so no pair with it can
// succeed.
TEST(Normals, ComeFromTheFirstThreeCornersOrTheFirstLaterPairOffTheirLine) {
    const NormalCase cases[] = {
        {"first three clockwise from above", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, -1, 0}},
        {"first three the other way", {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 0}},
        {"a standing triangle, unit length", {{0, 0, 0}, {0, 3, 0}, {0, 0, 4}}, {1, 0, 0}},
        {"first three span a plane: later corners do not count",
         {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
         {0, -1, 0}},
        {"first three on a line: corners 1 and 3",
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 0, 1}},
         {0, -1, 0}},
        {"corners 1 and 3, divided by the length",
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {5, 4, -3}},
         {0, 0.6f, 0.8f}},
        {"(1, 3) comes before (1, 4)",
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 0, 1}, {0, 1, 0}},
         {0, -1, 0}},
        {"(1, 3) on the line too: (1, 4)",
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {0, 1, 0}},
         {0, 0, 1}},
        {"corner 1 on corner 0: (2, 3)", {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, -1, 0}},
        {"corner 1 on corner 0 and (2, 3) on a line: (2, 4)",
         {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}},
         {0, 0, 1}},
        {"corners 1 and 2 on corner 0: (3, 4) of eight",
         {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {2, 1, 1}, {1, 1, 2}, {7, 7, 7}, {7, 0, 7}, {0, 7, 7}},
         {0, -1, 0}},
        // No plane at all: the placeholder stays, never NaN.
        {"three corners on one point", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, {0, 1, 0}},
        {"three corners on one line", {{0, 0, 0}, {1, 2, 3}, {2, 4, 6}}, {0, 1, 0}},
        {"eight corners on one line",
         {{0, 0, 0},
          {1, 2, 3},
          {2, 4, 6},
          {-1, -2, -3},
          {0, 0, 0},
          {3, 6, 9},
          {1, 2, 3},
          {4, 8, 12}},
         {0, 1, 0}},
    };
    for (const NormalCase& c : cases) {
        SCOPED_TRACE(c.name);
        resetScene();
        for (const auto& p : c.corners)
            appendVertex(p[0], p[1], p[2]);
        // Toggling in index order makes the winding order that of the case's corner list.
        for (int i = 0; i < VertexTable.count; ++i)
            toggleVertexSelection(i);
        ASSERT_EQ(createFaceFromSelection(), 1);
        EXPECT_TRUE(everyCornerHas(0, c.normal));
        // The rebuild after a delete computes the same normal.
        ASSERT_EQ(createFaceFromSelection(), 1);
        // The second face has the same corners because the vertex selection is still in place.
        // Deleting it forces the mesh to be rebuilt while face 0 stays, so its normal has to be
        // worked out once more.
        selectFace(1);
        deleteSelectedFaces();
        EXPECT_TRUE(everyCornerHas(0, c.normal)) << "after the rebuild";
        EXPECT_EQ(meshMismatch(), "");
    }
}

TEST(Normals, MovingALaterCornerTurnsAFaceThatStartsAlongALine) {
    resetScene();
    for (const std::array<double, 3>& p :
         {std::array<double, 3>{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 0, 1}})
        appendVertex(p[0], p[1], p[2]);
    // Corners 0, 1 and 2 lie on the x axis, so the plane comes from corners 1 and 3: (1, 0, 0) and
    // (2, 0, 1) give (0, -1, 0).
    addFace({0, 1, 2, 3});
    ASSERT_TRUE(everyCornerHas(0, {0, -1, 0}));
    selectVertices({3});
    // The offset of corner 3 becomes (2, 0, -1), and its product with (1, 0, 0) is (0, 1, 0).
    moveSelection(0, 0, -2); // corner 3 to (2, 0, -1): the face now looks down the other way
    EXPECT_TRUE(everyCornerHas(0, {0, 1, 0}));
    EXPECT_EQ(meshMismatch(), "");
}

TEST(Normals, AFaceMovedOntoALineKeepsItsLastNormal) {
    resetScene();
    appendVertex(0, 0, 0);
    appendVertex(0, 0, 1);
    appendVertex(1, 0, 0);
    addFace({0, 1, 2});
    selectVertices({2});
    // Takes corner 2 from (1, 0, 0) to (0, 0, 0.5), between the other two on the z axis. The
    // corners no longer span a plane, and the expected normal is the (0, 1, 0) they had before the
    // move.
    moveSelection(-1, 0, 0.5);
    const rm::D3DVECTOR n = firstNormal(0);
    EXPECT_EQ(n.x, 0);
    EXPECT_EQ(n.y, 1);
    EXPECT_EQ(n.z, 0);
}

// Collects the normals in the order face, corner, then x, y, z. Comparing bit patterns is stricter
// than comparing floats: 0 and -0 count as different, and equal NaN patterns count as the same.
std::vector<std::uint32_t> allNormalBits() {
    std::vector<std::uint32_t> bits;
    for (int i = 0; i < FaceTable.count; ++i)
        for (int c = 0; c < FaceTable[i].vertexCount; ++c) {
            const rm::D3DVECTOR n =
                sceneMeshHolder().meshBuilder->normal(FaceTable[i].normalIndex[std::size_t(c)]);
            bits.insert(bits.end(),
                        {std::bit_cast<std::uint32_t>(n.x), std::bit_cast<std::uint32_t>(n.y),
                         std::bit_cast<std::uint32_t>(n.z)});
        }
    return bits;
}

// The reference result comes from moving the selected vertices one by one and recomputing all
// normals after each. A single moveSelection over the whole list has to end with bit-identical
// normals, even where a face has several moved corners.
TEST(MoveSelection, GivesTheNormalsOfMovingOneVertexAtATime) {
    const auto prepare = [] {
        resetScene();
        generateGrid();
        // Vertices 16 and 17 are both corners of the triangle 16 31 17, and 40 and 41 share one in
        // the same way, while 100 has no selected neighbour. The selection must follow
        // generateGrid, which empties it.
        selectVertices({16, 17, 40, 41, 100});
    };
    prepare();
    for (int k = 0; k < VertexSelection.count; ++k) {
        VertexTable[VertexSelection[k]].moveBy(0.25, 1.5, -0.75);
        recomputeAllNormals();
    }
    const auto expected = allNormalBits();
    const auto expectedPosition = VertexTable[40].y;
    // The first pass moved the vertices, so the grid is built anew for the second one.
    prepare();
    moveSelection(0.25, 1.5, -0.75);
    EXPECT_EQ(allNormalBits(), expected);
    EXPECT_EQ(VertexTable[40].y, expectedPosition);
    EXPECT_EQ(meshMismatch(), "");
}

TEST(MoveSelection, StoresTheFloatOfTheDoubleSum) {
    resetScene();
    appendVertex(1, 0, 0);
    selectVertices({0});
    moveSelection(0.1, 0, 0);
    // The sum is made in double and rounded to float once. The table and the mesh builder must
    // both hold that same float.
    EXPECT_EQ(VertexTable[0].x, static_cast<float>(1.0 + 0.1));
    EXPECT_EQ(sceneMeshHolder().meshBuilder->vertex(0).x, static_cast<float>(1.0 + 0.1));
}

TEST(CopySelection, CopiesPositionsMovedByTheOffset) {
    resetScene();
    addVertices(8);
    selectVertices({7, 3});
    copySelection(1, 0, 0);
    // Copies follow the selection order: 8 comes from 7 and 9 from 3. Vertex 3 is at (3, 2, -1.5),
    // so its copy is at (4, 2, -1.5).
    EXPECT_EQ(VertexTable[8].x, VertexTable[7].x + 1);
    EXPECT_EQ(VertexTable[8].y, VertexTable[7].y);
    EXPECT_EQ(VertexTable[9].x, VertexTable[3].x + 1);
    EXPECT_EQ(VertexTable[9].z, VertexTable[3].z);
    // The source vertex 3 is selected, but its copy is not and carries displayState 1.
    EXPECT_EQ(VertexTable[9].displayState, 1);
}

// A position beyond the float range would be stored as an infinity, which no view draws and
// no saved file could bring back; whatever would make one changes nothing at all.
TEST(Positions, StayFiniteFloatsOrNothingChanges) {
    // Held as a double so that the sums in the cases can pass the float range without overflowing
    // themselves.
    constexpr double Largest = std::numeric_limits<float>::max();
    struct PositionCase {
        const char* name;
        std::function<void()> run;
        int vertexCount;
        float x0; // vertex 0, at 0 before
        float x1; // vertex 1, at the largest float before
    };
    // The two-vertex cases show that a change is all or nothing. Adding Largest to vertex 0 alone
    // would fit, but vertex 1 would reach twice the largest float, so neither is copied or moved.
    // The last two cases are the allowed limits: 0 + Largest is still a float, and Largest -
    // Largest gives a third vertex at 0.
    const PositionCase cases[] = {
        {"append beyond the range", [] { EXPECT_EQ(appendVertex(1e39, 0, 0), 0); }, 2, 0,
         float(Largest)},
        {"append far below the range", [] { EXPECT_EQ(appendVertex(0, 0, -1e300), 0); }, 2, 0,
         float(Largest)},
        {"copy one of two beyond the range",
         [] {
             selectVertices({0, 1});
             copySelection(Largest, 0, 0);
         },
         2, 0, float(Largest)},
        {"move one of two beyond the range",
         [] {
             selectVertices({0, 1});
             moveSelection(Largest, 0, 0);
         },
         2, 0, float(Largest)},
        {"move by an offset no float holds",
         [] {
             selectVertices({0});
             moveSelection(0, 1e300, 0);
         },
         2, 0, float(Largest)},
        {"move up to the largest float",
         [] {
             selectVertices({0});
             moveSelection(Largest, 0, 0);
         },
         2, float(Largest), float(Largest)},
        {"copy down from the largest float",
         [] {
             selectVertices({1});
             copySelection(-Largest, 0, 0);
         },
         3, 0, float(Largest)},
    };
    for (const PositionCase& c : cases) {
        SCOPED_TRACE(c.name);
        resetScene();
        appendVertex(0, 0, 0);
        appendVertex(Largest, 0, 0);
        c.run();
        EXPECT_EQ(VertexTable.count, c.vertexCount);
        EXPECT_EQ(VertexTable[0].x, c.x0);
        EXPECT_EQ(VertexTable[1].x, c.x1);
        // Encoding and parsing the scene checks all stored coordinates at once, including the y
        // and z that the lines above do not compare.
        EXPECT_TRUE(parseSceneFile(encodeScene()).has_value()) << "the saved scene reads back";
        EXPECT_EQ(meshMismatch(), "");
    }
}

TEST(Faces, AColourIsStoredAndSentDividedBy255) {
    resetScene();
    addVertices(3);
    addFace({0, 1, 2});
    EXPECT_EQ(FaceTable[0].blue, 255);
    // The table keeps the numbers as given, 33 for red, while the mesh face gets 33 / 255, about
    // 0.129, rounded to float.
    FaceTable[0].setColour(33, 45, 88);
    const rm::D3DVECTOR colour = FaceTable[0].meshFace->colour();
    EXPECT_EQ(FaceTable[0].red, 33.0);
    EXPECT_EQ(colour.x, static_cast<float>(33 / 255.0));
    EXPECT_EQ(colour.y, static_cast<float>(45 / 255.0));
    EXPECT_EQ(colour.z, static_cast<float>(88 / 255.0));
}

TEST(Faces, ExtremesRunOverTheCorners) {
    // The extremes are spread over the corners: vertex 0 has the largest x and the smallest y,
    // vertex 1 the smallest x and the largest y, vertex 2 the smallest z. Looking at a single
    // corner could not give all six.
    resetScene();
    appendVertex(2, -1, 5);
    appendVertex(-3, 4, 5);
    appendVertex(1, 0, -2);
    addFace({0, 1, 2});
    const Face& f = FaceTable[0];
    EXPECT_EQ(f.minX(), -3);
    EXPECT_EQ(f.maxX(), 2);
    EXPECT_EQ(f.minY(), -1);
    EXPECT_EQ(f.maxY(), 4);
    EXPECT_EQ(f.minZ(), -2);
    EXPECT_EQ(f.maxZ(), 5);
}

TEST(HideAndShow, HidingKeepsTheSelectionShowingShowsEveryVertex) {
    resetScene();
    addVertices(4);
    selectVertices({3, 1});
    hideSelectedVertices();
    EXPECT_EQ(VertexTable[1].hidden, 1);
    EXPECT_EQ(VertexTable[3].hidden, 1);
    EXPECT_EQ(VertexTable[0].hidden, 0);
    EXPECT_EQ(vertexSelectionText(), "3 1");
    // With the selection emptied first, showing has to work on the whole table and not on the
    // selected vertices.
    clearVertexSelection();
    showAllVertices();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(VertexTable[i].hidden, 0);
}

TEST(Rebuild, FacesKeepTheirNormalsAndTheOldMeshFacesAreReleased) {
    resetScene();
    // A face standing in the plane x = 0 and a flat one.
    appendVertex(0, 0, 0);
    appendVertex(0, 1, 0);
    appendVertex(0, 0, 1);
    appendVertex(1, 0, 0);
    // This face's normal is (1, 0, 0), which differs from the placeholder (0, 1, 0), so a normal
    // lost in the rebuild would be noticed.
    addFace({0, 1, 2});
    addFace({0, 2, 3});
    rm::IDirect3DRMFace* oldMeshFace = FaceTable[0].meshFace;
    // The extra reference keeps the pointer valid through the rebuild. Release returns the
    // remaining count, so 0 means that the table and the old builder have both let go of the face.
    oldMeshFace->AddRef();
    selectFace(1);
    deleteSelectedFaces();
    EXPECT_EQ(oldMeshFace->Release(), 0u) << "the old mesh face is still held";
    const rm::D3DVECTOR n = firstNormal(0);
    EXPECT_EQ(n.x, 1);
    EXPECT_EQ(n.y, 0);
    EXPECT_EQ(sceneMeshHolder().meshBuilder->GetFaceCount(), 1);
    EXPECT_EQ(meshMismatch(), "");
}

TEST(DeleteSelectedFaces, AnEmptySelectionChangesNothingAndRequestsNoRedraw) {
    resetScene();
    addVertices(3);
    addFace({0, 1, 2});
    // The address is compared after the empty delete: if it is the same, the mesh holder was not
    // replaced by a rebuild.
    const MeshHolder* holder = &sceneMeshHolder();
    deleteSelectedFaces();
    EXPECT_EQ(&sceneMeshHolder(), holder);
    EXPECT_EQ(perspectiveView.needsRedraw, 0);
    EXPECT_EQ(topView.needsRedraw, 0);
    // The same call with one face selected does mark the views, which shows that the zeros above
    // come from the empty selection.
    selectFace(0);
    deleteSelectedFaces();
    EXPECT_EQ(perspectiveView.needsRedraw, 1);
    EXPECT_EQ(backView.needsRedraw, 1);
}

TEST(GenerateGrid, BuildsFifteenByFifteenVerticesAnd392Triangles) {
    resetScene();
    generateGrid();
    ASSERT_EQ(VertexTable.count, 225);
    // Fifteen vertices a side make 14 by 14 cells of two triangles each: 196 * 2 = 392.
    ASSERT_EQ(FaceTable.count, 392);
    EXPECT_EQ(VertexTable[16].x, -6.5f);
    EXPECT_EQ(VertexTable[16].y, 0.0f);
    EXPECT_EQ(VertexTable[16].z, 6.5f);
    EXPECT_EQ(VertexTable[224].x, 6.5f);
    EXPECT_EQ(VertexTable[224].z, -6.5f);
    // The inner find skips past the first separator and the outer one stops at the second, so the
    // text compared is that of the first two faces. These are the two triangles of one cell, each
    // with its own colour.
    const std::string faces = facesText();
    EXPECT_EQ(faces.substr(0, faces.find("; ", faces.find("; ") + 2)),
              "0 15 1/33,45,88; 15 16 1/43,112,66");
    EXPECT_EQ(faces.substr(faces.rfind("; ") + 2), "223 224 209/43,112,66");
    for (int i = 0; i < FaceTable.count; ++i) {
        const rm::D3DVECTOR n = firstNormal(i);
        EXPECT_EQ(n.y, 1) << "face " << i;
    }
    EXPECT_EQ(VertexSelection.count, 0);
    EXPECT_EQ(meshMismatch(), "");

    // A second grid is added to the first and does not replace it. Its vertices start at 225, so
    // its first face, at index 392, has corner 15 of the pattern at vertex 240.
    generateGrid();
    EXPECT_EQ(VertexTable.count, 450);
    EXPECT_EQ(FaceTable.count, 784);
    EXPECT_EQ(VertexTable[225 + 16].x, -6.5f);
    EXPECT_EQ(FaceTable[392].meshVertexIndex[1], 225 + 15);
    EXPECT_EQ(meshMismatch(), "");
}

// Fills the VertexTable up to `vertices` and the FaceTable up to `faces` (triangles over
// the first three vertices), with empty selections.
void fillTo(int vertices, int faces) {
    // Vertices lie in rows of 100, so 0, 1 and 100 are at (0, 0), (1, 0) and (0, 1) in x and y and
    // form a proper triangle. At least 101 vertices are needed for that. The selection outlasts
    // the creation of a face, so the loop adds equal triangles without selecting again.
    resetScene();
    for (int i = 0; i < vertices; ++i)
        appendVertex(i % 100, i / 100, 0.5);
    selectVertices({0, 1, 100});
    for (int i = 0; i < faces; ++i)
        createFaceFromSelection();
    clearVertexSelection();
}

TEST(Capacity, OperationsThatWouldOverflowATableDoNothing) {
    struct CapacityCase {
        const char* name;
        int vertices;
        int faces;
        std::function<void()> run;
        int vertexCount;
        int faceCount;
    };
    // Cases come in pairs around a limit, where one slot decides between refusal and success. A
    // grid needs 225 vertex and 392 face slots at once; with 391 free face slots the vertices must
    // stay at 300 too, so no half-built grid is left behind.
    const CapacityCase cases[] = {
        {"append into a full table", MaxVertices, 0, [] { EXPECT_EQ(appendVertex(1, 2, 3), 0); },
         MaxVertices, 0},
        {"append the last vertex", MaxVertices - 1, 0, [] { EXPECT_EQ(appendVertex(1, 2, 3), 1); },
         MaxVertices, 0},
        {"copy two into one free slot", MaxVertices - 1, 0,
         [] {
             // One of the two copies would fit, but the count must not change: a copy is made in
             // full or not at all.
             selectVertices({5, 6});
             copySelection(0, 1, 0);
         },
         MaxVertices - 1, 0},
        {"copy one into one free slot", MaxVertices - 1, 0,
         [] {
             selectVertices({5});
             copySelection(0, 1, 0);
         },
         MaxVertices, 0},
        {"grid into 224 free vertex slots", MaxVertices - 224, 0, generateGrid, MaxVertices - 224,
         0},
        {"grid into 225 free vertex slots", MaxVertices - 225, 0, generateGrid, MaxVertices, 392},
        {"grid into 391 free face slots", 300, MaxFaces - 391, generateGrid, 300, MaxFaces - 391},
        {"face into a full table", 300, MaxFaces,
         [] {
             selectVertices({3, 4, 5});
             EXPECT_EQ(createFaceFromSelection(), 0);
         },
         300, MaxFaces},
    };
    for (const CapacityCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Ends with empty selections, so the toggles in the case's own code select and do not
        // deselect.
        fillTo(c.vertices, c.faces);
        c.run();
        EXPECT_EQ(VertexTable.count, c.vertexCount);
        EXPECT_EQ(FaceTable.count, c.faceCount);
        EXPECT_EQ(meshMismatch(), "");
    }
}

// Everything a flip may change, one line per item: every field of every vertex and face
// record, both selections with their flags, the holder's counters, the mesh builder's
// vertices, normals and faces, and the views' redraw marks.
std::vector<std::string> sceneState() {
    std::vector<std::string> lines;
    const MeshHolder& holder = sceneMeshHolder();
    const rm::IDirect3DRMMeshBuilder& builder = *holder.meshBuilder;
    // Floats are written as their bit patterns, so two states are equal only if they match to the
    // last bit.
    const auto bits = [](float value) { return std::bit_cast<std::uint32_t>(value); };
    const auto vectorText = [&bits](const rm::D3DVECTOR& v) {
        std::ostringstream out;
        out << bits(v.x) << ',' << bits(v.y) << ',' << bits(v.z);
        return out.str();
    };
    for (int i = 0; i < VertexTable.count; ++i) {
        const Vertex& v = VertexTable[i];
        std::ostringstream out;
        out << "vertex " << i << ": " << bits(v.x) << ',' << bits(v.y) << ',' << bits(v.z)
            << " state " << v.displayState << " wire " << v.wireColour << " table " << v.tableIndex
            << " mesh " << v.meshIndex << " hidden " << v.hidden << " owned "
            << (v.owner == &holder);
        lines.push_back(out.str());
    }
    for (int i = 0; i < FaceTable.count; ++i) {
        const Face& f = FaceTable[i];
        std::ostringstream out;
        // Hexadecimal floats print the colours exactly, without the rounding of the default
        // format.
        out << std::hexfloat << "face " << i << ": colour " << f.red << ',' << f.green << ','
            << f.blue << " second " << f.secondRed << ',' << f.secondBlue << ',' << f.secondGreen
            << " corners " << f.vertexCount;
        // Goes through all slots, not just the used ones, so leftovers beyond vertexCount would
        // show up as a difference. An empty slot prints -1 in place of a table index.
        for (std::size_t c = 0; c < MaxFaceVertices; ++c)
            out << " [" << (f.vertices[c] == nullptr ? -1 : f.vertices[c]->tableIndex) << ' '
                << f.meshVertexIndex[c] << ' ' << f.normalIndex[c] << ']';
        // Pointers are reduced to yes or no, since the addresses themselves differ between two
        // scenes built separately. The last item checks that the builder's face at faceIndex is
        // the very face this record points to.
        out << " mark " << f.rebuildMark << " index " << f.faceIndex << " owned "
            << (f.owner == &holder) << " in builder "
            << (f.meshFace != nullptr && builder.face(f.faceIndex) == f.meshFace);
        lines.push_back(out.str());
    }
    // Prints the ordered list and the membership flags separately, because the two could fall out
    // of step. The flags are read up to the table's capacity, so one left set beyond the current
    // count is found as well.
    const auto selectionText = [](const char* name, const auto& selection, int tableCount) {
        std::ostringstream out;
        out << name << ':';
        for (int k = 0; k < selection.count; ++k)
            out << ' ' << selection[k];
        out << " flags:";
        for (int i = 0; i < tableCount; ++i)
            if (selection.contains(i))
                out << ' ' << i;
        return out.str();
    };
    lines.push_back(selectionText("vertex selection", VertexSelection, MaxVertices));
    lines.push_back(selectionText("face selection", FaceSelection, MaxFaces));
    lines.push_back("holder faces " + std::to_string(holder.faceCount) + " normals " +
                    std::to_string(holder.normalCount) + " spare " +
                    std::to_string(holder.spareCount));
    lines.push_back("builder vertices " + std::to_string(builder.GetVertexCount()));
    for (int i = 0; i < builder.GetVertexCount(); ++i)
        lines.push_back("builder vertex " + std::to_string(i) + ": " +
                        vectorText(builder.vertex(i)));
    lines.push_back("builder normals " + std::to_string(builder.GetNormalCount()));
    for (int i = 0; i < builder.GetNormalCount(); ++i)
        lines.push_back("builder normal " + std::to_string(i) + ": " +
                        vectorText(builder.normal(i)));
    lines.push_back("builder faces " + std::to_string(builder.GetFaceCount()));
    for (int i = 0; i < builder.GetFaceCount(); ++i) {
        const rm::IDirect3DRMFace& face = *builder.face(i);
        std::ostringstream out;
        out << "builder face " << i << ':';
        for (int c = 0; c < face.GetVertexCount(); ++c)
            out << ' ' << face.vertexIndex(c) << '/' << face.normalIndex(c);
        out << " colour " << vectorText(face.colour());
        lines.push_back(out.str());
    }
    std::string marks = "redraw";
    for (const ViewWindow* view :
         {&topView, &bottomView, &leftView, &rightView, &frontView, &backView, &perspectiveView})
        marks += ' ' + std::to_string(view->needsRedraw);
    lines.push_back(marks);
    return lines;
}

// Empty when both states are the same, else the first line where they part.
std::string firstDifference(const std::vector<std::string>& got,
                            const std::vector<std::string>& expected) {
    // Compares the part both lists have in common first; a difference in length is reported only
    // when that part agrees, for instance as "3 lines, expected 5".
    for (std::size_t i = 0; i < got.size() && i < expected.size(); ++i)
        if (got[i] != expected[i])
            return "got      " + got[i] + "\nexpected " + expected[i];
    if (got.size() != expected.size())
        return std::to_string(got.size()) + " lines, expected " + std::to_string(expected.size());
    return "";
}

// A face to build: its corners in winding order and its colour.
struct FaceRecipe {
    // Vertex indices as plain numbers, so a recipe stays usable after the tables it was read from
    // have been reset.
    std::vector<int> corners;
    int red, green, blue;
};

// `vertices` vertices spread in space and `faces` faces of 3 to 8 corners with colours of
// their own (some beyond 0-255), a few of them with their first three corners on a line;
// vertices 3 and 1 selected.
void buildFlipScene(int vertices, int faces) {
    resetScene();
    for (int i = 0; i < vertices; ++i)
        appendVertex(i % 100, i / 100, (i * 37) % 11 * 0.25);
    for (int i = 0; i < faces; ++i) {
        std::vector<int> corners;
        // The corner count runs from 3 to 8 with i % 6. In every ninth face the indices are 11
        // apart, which leaves z the same because 37 * 11 is a multiple of 11. Face 0 thus starts
        // with vertices 0, 11, 22 at x = 0, 11, 22 on one line.
        for (int c = 0; c < 3 + i % 6; ++c)
            corners.push_back((i * 7 + c * (i % 9 == 0 ? 11 : 13)) % vertices);
        setVertexSelectionList(corners);
        createFaceFromSelection();
        // Green runs from -20 to 279, so values outside 0 to 255 must come through a flip
        // unchanged.
        FaceTable[FaceTable.count - 1].setColour(i % 256, (i * 3) % 300 - 20, i / 125);
    }
    clearVertexSelection();
    // Leaves a vertex selection behind for the flip to clear: the scene it is compared with ends
    // without one.
    selectVertices({3, 1});
}

// The scene built anew with the same vertices and these faces, in this order, then
// `selected` as the face selection and every view marked for redraw.
void buildSceneOf(const std::vector<FaceRecipe>& recipes, const std::vector<int>& selected) {
    // The positions are read out before resetScene empties the table. Going from float to double
    // and back is exact, so the rebuilt vertices match bit for bit.
    std::vector<std::array<float, 3>> positions;
    for (int i = 0; i < VertexTable.count; ++i)
        positions.push_back({VertexTable[i].x, VertexTable[i].y, VertexTable[i].z});
    resetScene();
    for (const auto& p : positions)
        appendVertex(p[0], p[1], p[2]);
    for (const FaceRecipe& recipe : recipes) {
        setVertexSelectionList(recipe.corners);
        // A failed ASSERT leaves just this function, not the test that called it. It also requires
        // a void return type, which is why the builders here return nothing.
        ASSERT_EQ(createFaceFromSelection(), 1);
        FaceTable[FaceTable.count - 1].setColour(recipe.red, recipe.green, recipe.blue);
    }
    clearVertexSelection();
    for (const int index : selected)
        selectFace(index);
    requestRedraw(0);
}

FaceRecipe recipeOf(const Face& face, bool reversed) {
    FaceRecipe recipe{
        {}, static_cast<int>(face.red), static_cast<int>(face.green), static_cast<int>(face.blue)};
    // Reversed, corner c is read from position vertexCount - 1 - c, so 0 1 2 becomes 2 1 0. The
    // casts lose nothing, since the flip scenes use whole-number colours.
    for (int c = 0; c < face.vertexCount; ++c)
        recipe.corners.push_back(face.meshVertexIndex[static_cast<std::size_t>(
            reversed ? face.vertexCount - 1 - c : c)]);
    return recipe;
}

// What the flip must give, made without flipping: the unlisted faces in their order, then
// the listed ones in list order with their corners reversed, selected newest first.
void buildFlippedScene() {
    // All recipes are gathered before buildSceneOf, which resets the tables they are read from.
    // With ten faces and the list 9, 0, 5, the seven unlisted faces take 0 to 6, the copies take
    // 7, 8 and 9, and the selection becomes 9, 8, 7.
    std::vector<FaceRecipe> recipes;
    for (int i = 0; i < FaceTable.count; ++i)
        if (!FaceSelection.contains(i))
            recipes.push_back(recipeOf(FaceTable[i], false));
    for (int k = 0; k < FaceSelection.count; ++k)
        recipes.push_back(recipeOf(FaceTable[FaceSelection[k]], true));
    std::vector<int> selected;
    for (int k = 0; k < FaceSelection.count; ++k)
        selected.push_back(static_cast<int>(recipes.size()) - 1 - k);
    buildSceneOf(recipes, selected);
}

// The flip done literally, where there is room: a reversed copy of each listed face at the
// end of the table, then the listed faces deleted and the copies selected newest first.
void flipByCreatingThenDeleting() {
    // Kept in a variable because the delete empties the face selection, and the count is needed
    // afterwards to select the copies. For a while the table holds the listed faces and their
    // copies, so it needs n free slots; the caller checks that.
    const int n = FaceSelection.count;
    std::vector<FaceRecipe> copies;
    for (int k = 0; k < n; ++k)
        copies.push_back(recipeOf(FaceTable[FaceSelection[k]], true));
    clearVertexSelection(); // the delete clears it too; this keeps displayState in step
    for (const FaceRecipe& copy : copies) {
        setVertexSelectionList(copy.corners);
        ASSERT_EQ(createFaceFromSelection(), 1);
        FaceTable[FaceTable.count - 1].setColour(copy.red, copy.green, copy.blue);
    }
    clearVertexSelection();
    // Creating faces does not touch the face selection, so it still lists the originals. Once they
    // are gone the copies fill the last n places, and counting down from the end selects the
    // newest first.
    deleteSelectedFaces();
    for (int i = 0; i < n; ++i)
        selectFace(FaceTable.count - 1 - i);
    requestRedraw(1);
}

// Three routes to the same result are compared through sceneState: the scene built already
// flipped, the flip by creating and deleting where it fits, and flipSelectedFaces itself.
TEST(FlipSelectedFaces, GivesWhatCreatingThenDeletingGivesWithOrWithoutRoom) {
    // Gives each index below count once, in a jumbled order, because the prime 7919 shares no
    // factor with 17,000 or 32,000. For 17,000 it starts 11, 7930, 15849, 6768.
    const auto scrambled = [](int count) {
        std::vector<int> order;
        for (int i = 0; i < count; ++i)
            order.push_back(static_cast<int>((i * 7919LL + 11) % count));
        return order;
    };
    struct FlipCase {
        const char* name;
        int vertices;
        int faces;
        std::vector<int> selected;
    };
    // The small cases vary the list order, the large ones the room left in the table. Two faces
    // with one free slot would pass through MaxFaces + 1 if copies were made first, and a full
    // table has no slot at all, yet the flip must work in both.
    const FlipCase cases[] = {
        {"one of ten", 40, 10, {4}},
        {"three of ten in list order", 40, 10, {9, 0, 5}},
        {"every face of ten, newest first", 40, 10, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {"every face of 17,000", 500, 17000, scrambled(17000)},
        {"one of 32,000", 300, MaxFaces, {7}},
        {"every face of 32,000", 300, MaxFaces, scrambled(MaxFaces)},
        {"two into one free face slot", 300, MaxFaces - 1, {1, 0}},
        {"one into one free face slot", 300, MaxFaces - 1, {7}},
        {"the last face into no free slot", 300, MaxFaces, {MaxFaces - 1}},
    };
    for (const FlipCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Builds the same starting scene whenever it is called, which is needed because each route
        // uses it up.
        const auto prepare = [&c] {
            buildFlipScene(c.vertices, c.faces);
            for (const int index : c.selected)
                selectFace(index);
        };
        prepare();
        buildFlippedScene();
        const std::vector<std::string> expected = sceneState();
        // The literal route is skipped where the copies would not fit. Where it runs, it confirms
        // the expected state first, so a later difference points at flipSelectedFaces and not at
        // the expectation.
        if (c.faces + static_cast<int>(c.selected.size()) <= MaxFaces) {
            prepare();
            flipByCreatingThenDeleting();
            const std::string literal = firstDifference(sceneState(), expected);
            ASSERT_TRUE(literal.empty()) << "the literal flip and the scene built flipped differ\n"
                                         << literal;
        }
        prepare();
        flipSelectedFaces();
        EXPECT_EQ(FaceTable.count, c.faces);
        const std::string difference = firstDifference(sceneState(), expected);
        EXPECT_TRUE(difference.empty()) << difference;
        EXPECT_EQ(meshMismatch(), "");
    }
}

} // namespace
