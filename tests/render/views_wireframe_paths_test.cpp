// The wireframe picture of each orthographic view drawn the fast ways (faces wholly
// inside without clipping, markers stamped) against the same picture built shape by
// shape from the drawing rules, on a mesh that reaches past every edge of the views: faces
// partly outside, corners on the last row and column, markers cut at the border, hidden
// and selected vertices, selected faces.
#include "../../bench/scene_capacity.h"
#include "scene/editing.h"
#include "scene/holders.h"
#include "scene/model.h"
#include "support/views_canvas.h"
#include "views/geometry.h"
#include "views/interaction.h"
#include "views/view_options.h"
#include "views/view_window.h"
#include "views/wireframe.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

using testing_support::ExpectedPicture;
using testing_support::samePixels;

constexpr int W = 250;

// The world offset drawn in the middle of pixel p along a screen axis.
double worldAt(double p) {
    return (p + 0.5) / 12.5 - 10;
}

std::uint8_t channelOf(double value) {
    return static_cast<std::uint8_t>(static_cast<std::int64_t>(value) & 0xFF);
}

class WireframePathsTest : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(buildRetainedScene(), 1); }

    void SetUp() override {
        newScene();
        depth = GetParam();
        desktopBitsPerPixel = depth;
        RulerColour = platform::packPixel(100, 100, 100, depth);
        showRulers = 0;
        showMouseAxes = 0;
        fenceActive = false;
        lastView = 0;
        for (ViewId view = FirstView; view <= LastView; ++view) {
            viewPixelSize[static_cast<std::size_t>(view)] = StandardViewPixelSize;
            viewWorldExtent[static_cast<std::size_t>(view)] = StandardViewWorldExtent;
            viewCentre[static_cast<std::size_t>(view)] = {};
            ASSERT_EQ(viewWindow(view).surface.createWithoutWindow(W, W, depth), 1);
        }
    }

    void TearDown() override {
        for (ViewId view = FirstView; view <= LastView; ++view)
            viewWindow(view).surface.releaseAll();
        showRulers = 1;
        newScene();
    }

    // A grid of `columns` x `rows` vertices from pixel `from` to pixel `to` of the top view,
    // rolling in y so that the side views see sloped edges, and its 3 x 3 rings as faces
    // of 8 corners, as the capacity scene is made: in colours of their own, or with
    // `colourRun` set, in runs of that many faces of one colour; in rows, or with
    // `fromBothEnds`, taken in turn from the grid's first and last rings, so that each
    // face lies far from the one before it.
    static void ringGrid(int columns, int rows, double from, double to, int colourRun = 0,
                         bool fromBothEnds = false) {
        const int first = VertexTable.count;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const double x = worldAt(from + (to - from) * c / (columns - 1));
                const double z = -worldAt(from + (to - from) * r / (rows - 1));
                ASSERT_EQ(appendVertex(x, 3 * std::sin(x) * std::cos(z), z), 1);
            }
        const auto at = [&](int c, int r) { return first + r * columns + c; };
        const int rings = (columns - 2) * (rows - 2);
        for (int j = 0; j < rings; ++j) {
            const int n = fromBothEnds ? (j % 2 == 0 ? j / 2 : rings - 1 - j / 2) : j;
            const int c = n % (columns - 2);
            const int r = n / (columns - 2);
            const std::array ring{at(c, r),         at(c + 1, r),     at(c + 2, r),
                                  at(c + 2, r + 1), at(c + 2, r + 2), at(c + 1, r + 2),
                                  at(c, r + 2),     at(c, r + 1)};
            setVertexSelectionList(ring);
            ASSERT_EQ(createFaceFromSelection(), 1);
            const int face = FaceTable.count - 1;
            const int tone = colourRun > 0 ? face / colourRun : face;
            FaceTable[face].setColour((tone * 37) % 256, (tone * 91) % 256, (tone * 13) % 256);
        }
        clearVertexSelection();
    }

    // The picture from the rules: background, each shown face's edges (closing edge, then
    // each corner back to the one before), the markers, the selected faces' outlines.
    ExpectedPicture expectedPicture(ViewId view) const {
        ExpectedPicture expected(W, W, platform::packPixel(155, 155, 155, depth));
        for (int i = 0; i < FaceTable.count; ++i) {
            const Face& face = FaceTable[i];
            bool shown = true;
            std::array<ScreenPoint, MaxFaceVertices> p{};
            for (int k = 0; k < face.vertexCount; ++k) {
                const Vertex& corner = *face.vertices[static_cast<std::size_t>(k)];
                shown = shown && corner.hidden == 0;
                p[static_cast<std::size_t>(k)] = worldToScreen(corner, view);
            }
            if (!shown)
                continue;
            const std::uint32_t value = platform::packPixel(
                channelOf(face.red), channelOf(face.green), channelOf(face.blue), depth);
            const auto last = static_cast<std::size_t>(face.vertexCount - 1);
            expected.line(p[0].x, p[0].y, p[last].x, p[last].y, value);
            for (std::size_t k = 1; k <= last; ++k)
                expected.line(p[k].x, p[k].y, p[k - 1].x, p[k - 1].y, value);
        }
        for (int i = 0; i < VertexTable.count; ++i) {
            const Vertex& vertex = VertexTable[i];
            if (vertex.hidden != 0)
                continue;
            const ScreenPoint s = worldToScreen(vertex, view);
            const auto value = static_cast<std::uint32_t>(vertex.wireColour);
            if (vertex.displayState == 1)
                expected.plus(s.x, s.y, value);
            else if (vertex.displayState == 2)
                expected.square(s.x, s.y, value);
        }
        for (int j = 0; j < FaceSelection.count; ++j) {
            const Face& face = FaceTable[FaceSelection[j]];
            std::array<ScreenPoint, MaxFaceVertices> p{};
            for (int k = 0; k < face.vertexCount; ++k)
                p[static_cast<std::size_t>(k)] =
                    worldToScreen(*face.vertices[static_cast<std::size_t>(k)], view);
            const auto last = static_cast<std::size_t>(face.vertexCount - 1);
            expected.line(p[0].x, p[0].y, p[last].x, p[last].y, SelectedFaceValue);
            for (std::size_t k = 1; k <= last; ++k)
                expected.line(p[k - 1].x, p[k - 1].y, p[k].x, p[k].y, SelectedFaceValue);
        }
        return expected;
    }

    void expectEveryViewAsTheRules(const char* what) {
        for (ViewId view = FirstView; view <= LastView; ++view) {
            drawOrthoView(view);
            EXPECT_TRUE(samePixels(viewWindow(view).surface, expectedPicture(view)))
                << what << ", view " << view;
        }
    }

    int depth = 0;
};

TEST_P(WireframePathsTest, DenseMeshReachingPastTheEdges) {
    // Faces a few pixels across over the whole view and 20 pixels past every edge; a
    // coarser grid whose corners fall on the first and last rows and columns.
    ringGrid(60, 50, -20, 269);
    ringGrid(6, 6, 0, 249);
    expectEveryViewAsTheRules("shown");
    // Selected vertices near the border and inside (squares cut and whole), hidden ones
    // (their faces not drawn), selected faces outlined.
    for (int i = 0; i < VertexTable.count; i += 7)
        toggleVertexSelection(i);
    expectEveryViewAsTheRules("selected");
    clearVertexSelection();
    for (int i = 3; i < VertexTable.count; i += 41)
        toggleVertexSelection(i);
    hideSelectedVertices();
    clearVertexSelection();
    for (int i = 0; i < FaceTable.count; i += 23)
        selectFace(i);
    for (int i = 0; i < VertexTable.count; i += 11)
        toggleVertexSelection(i);
    expectEveryViewAsTheRules("hidden and selected");
}

// Faces 1 to 2 pixels apart, overlapping as the capacity scene's do, in runs of one colour
// of many lengths, which the drawing packs once a run and whose order of pixels must show
// however a run is drawn: colours changing in the middle of a grid row, a run ending at
// the last face, faces partly outside between faces inside, hidden corners within a run,
// and runs whose faces lie at both ends of the view.
TEST_P(WireframePathsTest, RunsOfOneColourOfEveryLength) {
    struct Case {
        int columns;
        int rows;
        int colourRun;
        bool fromBothEnds;
    };
    const std::array cases{
        Case{180, 150, 1, false},      Case{180, 150, 3, false},  Case{180, 150, 4, false},
        Case{180, 150, 5, false},      Case{180, 150, 37, false}, Case{180, 150, 1000, false},
        Case{180, 150, 100000, false}, Case{90, 80, 6, true},     Case{90, 80, 100000, true}};
    for (const Case& c : cases) {
        newScene();
        ringGrid(c.columns, c.rows, -20, 269, c.colourRun, c.fromBothEnds);
        const std::string what = "runs of " + std::to_string(c.colourRun) +
                                 (c.fromBothEnds ? " from both ends" : " in rows");
        expectEveryViewAsTheRules(what.c_str());
        for (int i = 5; i < VertexTable.count; i += 97)
            toggleVertexSelection(i);
        hideSelectedVertices();
        clearVertexSelection();
        expectEveryViewAsTheRules((what + ", some corners hidden").c_str());
    }
}

TEST_P(WireframePathsTest, ZoomedInSoThatLongEdgesCrossTheView) {
    ringGrid(12, 10, 60, 190);
    for (int i = 0; i < VertexTable.count; i += 5)
        toggleVertexSelection(i);
    // Zoomed in about a point off the centre, so that most faces reach outside and long
    // edges cross the view.
    for (ViewId view = FirstView; view <= LastView; ++view) {
        viewWorldExtent[static_cast<std::size_t>(view)] = 3;
        viewCentre[static_cast<std::size_t>(view)] = {1.1, -0.7};
    }
    expectEveryViewAsTheRules("zoomed in");
}

// Faces of 8 corners, a few pixels across, whose corners are worked out 8 at a time: some
// with one corner whose recorded index lies outside the table (below 0, at and past its
// end, the extremes of int), at every place in the face, which must be converted on its
// own; some with corners moved several pixels so that short edges and longer ones are
// mixed in one face; and hidden corners among both.
TEST_P(WireframePathsTest, FacesOfEightCornersWithIndicesOutsideTheTableAndLongEdges) {
    ringGrid(120, 100, -20, 269);
    const int vertices = VertexTable.count;
    const std::array strayIndices{-1,
                                  std::numeric_limits<int>::min(),
                                  vertices,
                                  vertices + 1,
                                  vertices + 1000,
                                  std::numeric_limits<int>::max()};
    for (int i = 0; i < FaceTable.count; i += 5) {
        Face& face = FaceTable[i];
        ASSERT_EQ(face.vertexCount, 8);
        face.meshVertexIndex[static_cast<std::size_t>(i / 5 % 8)] =
            strayIndices[static_cast<std::size_t>(i / 40 % strayIndices.size())];
    }
    for (int i = 2; i < vertices; i += 29)
        VertexTable[i].moveBy(0.4 + 0.1 * (i % 5), 0.3 * (i % 3), -0.5 + 0.2 * (i % 4));
    expectEveryViewAsTheRules("indices outside the table, long edges");
    for (int i = 4; i < vertices; i += 53)
        toggleVertexSelection(i);
    hideSelectedVertices();
    clearVertexSelection();
    expectEveryViewAsTheRules("indices outside the table, long edges, some corners hidden");
}

// Faces of 8 corners, a few pixels across, with one corner moved far outside the view
// along either screen axis: one pixel past each edge, at and just past the ends of 16
// bits, and 2^16 or 2^17 pixels beyond a pixel inside, whose low 16 bits alone would put
// it inside. Each such face is clipped; the faces about it are drawn the fast way.
TEST_P(WireframePathsTest, FacesOfEightCornersWithACornerFarOutside) {
    ringGrid(40, 30, 10, 239);
    const std::array farPixels{W,      -1,          32767,        32768, -32768,
                               -32769, 65536 + 120, -65536 + 120, 131079};
    const int vertices = VertexTable.count;
    for (std::size_t j = 0; j < farPixels.size(); ++j) {
        const auto place = static_cast<float>(worldAt(farPixels[j]));
        Vertex& across = VertexTable[static_cast<int>(41 + 97 * j) % vertices];
        across.placeAt(place, across.y, across.z);
        Vertex& down = VertexTable[static_cast<int>(70 + 89 * j) % vertices];
        down.placeAt(down.x, down.y, -place);
    }
    expectEveryViewAsTheRules("a corner far outside");
}

// Markers at every distance from each border up to past a square's half side, where the
// stamps give way to the clipped ones: pluses and squares whose last pixels fall on the
// last row and column or just inside them, at both depths, in all views (the side views
// see them on a few rows).
TEST_P(WireframePathsTest, MarkersAtEveryDistanceFromTheBorders) {
    std::vector<int> places;
    for (int p = 0; p < 8; ++p) {
        places.push_back(p);
        places.push_back(W - 1 - p);
    }
    for (const int px : places)
        for (const int py : places)
            ASSERT_EQ(appendVertex(worldAt(px), 0.3 * (px % 3), -worldAt(py)), 1);
    expectEveryViewAsTheRules("pluses");
    for (int i = 0; i < VertexTable.count; i += 2)
        toggleVertexSelection(i);
    expectEveryViewAsTheRules("pluses and squares");
    for (int i = 1; i < VertexTable.count; i += 2)
        toggleVertexSelection(i);
    expectEveryViewAsTheRules("squares");
}

// Markers that overlap where one is cut at a border and the other is stamped, of colours
// of their own: the later one shows where they meet, whichever way it is drawn. Each pair
// is added both ways round, the second time further along its border.
TEST_P(WireframePathsTest, OverlappingMarkersCutAndStampedInTheirOrder) {
    struct Marker {
        int x;
        int y;
        bool square;
    };
    struct Pair {
        Marker cut;
        Marker stamped;
    };
    // A square cut at each border with a plus on its inner side, and a plus cut at each
    // border under a square's outer side.
    const Pair pairs[] = {
        {{3, 60, true}, {8, 60, false}},   {{W - 4, 90, true}, {W - 9, 90, false}},
        {{120, 2, true}, {120, 7, false}}, {{150, W - 3, true}, {150, W - 8, false}},
        {{0, 140, false}, {5, 140, true}}, {{W - 1, 170, false}, {W - 6, 170, true}},
        {{60, 0, false}, {60, 5, true}},   {{90, W - 1, false}, {90, W - 6, true}},
    };
    const auto add = [](Marker m, int along) {
        const bool vertical = m.x < 10 || m.x >= W - 10;
        const int px = vertical ? m.x : m.x + along;
        const int py = vertical ? m.y + along : m.y;
        ASSERT_EQ(appendVertex(worldAt(px), 0, -worldAt(py)), 1);
        const int index = VertexTable.count - 1;
        const int tone = index * 53 % 200;
        VertexTable[index].wireColour = static_cast<int>(
            platform::packPixel(static_cast<std::uint8_t>(tone), 40,
                                static_cast<std::uint8_t>(255 - tone), desktopBitsPerPixel));
        if (m.square)
            toggleVertexSelection(index);
    };
    for (const Pair& pair : pairs) {
        add(pair.cut, 0);
        add(pair.stamped, 0);
        add(pair.stamped, 40);
        add(pair.cut, 40);
    }
    expectEveryViewAsTheRules("overlapping markers");
}

// The benchmark's own setting: the capacity scene with 1,000 vertices and 100 faces
// selected, in all six views (in the side views the rolling grid is seen edge-on).
TEST_P(WireframePathsTest, CapacitySceneOfTheBenchmark) {
    buildCapacityScene();
    for (int i = 0; i < 1000; ++i)
        toggleVertexSelection(i * 31);
    for (int i = 0; i < 100; ++i)
        selectFace(i * 317);
    expectEveryViewAsTheRules("capacity scene");
}

// Painted on six threads at once, each view is the picture it has when painted alone:
// nothing a paint writes is shared between views.
TEST_P(WireframePathsTest, ViewsPaintedOnThreadsAtOnceAreTheirPicturesAlone) {
    ringGrid(60, 50, -20, 269);
    for (int i = 0; i < VertexTable.count; i += 7)
        toggleVertexSelection(i);
    for (int i = 0; i < FaceTable.count; i += 23)
        selectFace(i);
    showRulers = 1;
    std::array<std::vector<std::uint32_t>, 7> alone;
    const auto picture = [](ViewId view) {
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < W; ++y)
            for (int x = 0; x < W; ++x)
                pixels.push_back(viewWindow(view).surface.pixelValue(x, y));
        return pixels;
    };
    for (ViewId view = FirstView; view <= LastView; ++view) {
        paintOrthoView(view);
        alone[static_cast<std::size_t>(view)] = picture(view);
    }
    for (int round = 0; round < 5; ++round) {
        std::vector<std::thread> painters;
        for (ViewId view = FirstView; view <= LastView; ++view)
            painters.emplace_back([view] { paintOrthoView(view); });
        for (std::thread& painter : painters)
            painter.join();
        for (ViewId view = FirstView; view <= LastView; ++view)
            EXPECT_EQ(picture(view), alone[static_cast<std::size_t>(view)])
                << "view " << view << ", round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, WireframePathsTest, ::testing::Values(16, 24),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return "bits" + std::to_string(param.param);
                         });

} // namespace
