// Picking with the mouse: the vertex and the face under the mouse, nearest the viewer
// first, and the vertices inside a fence.
#include "platform/region.h"
#include "scene/editing.h"
#include "scene/history.h"
#include "scene/holders.h"
#include "scene/model.h"
#include "views/geometry.h"
#include "views/picking.h"

#include "support/scene_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <random>
#include <vector>

namespace {

// The world offset drawn in the middle of pixel p along a screen axis.
double worldAt(int p) {
    return (p + 0.5) / 12.5 - 10;
}

class PickingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(buildRetainedScene(), 1); }

    void SetUp() override {
        newScene();
        scene_test::standardOrthoFraming();
    }
    void TearDown() override {
        newScene();
        for (ViewId view = FirstView; view <= LastView; ++view) {
            viewWorldExtent[static_cast<std::size_t>(view)] = StandardViewWorldExtent;
            viewCentre[static_cast<std::size_t>(view)] = {};
        }
    }

    static void mouseAt(ViewId view, int x, int y) {
        mouseToWorld(view, platform::MAKELPARAM(static_cast<platform::WORD>(x),
                                                static_cast<platform::WORD>(y)));
    }

    static int vertex(double x, double y, double z) {
        EXPECT_EQ(appendVertex(x, y, z), 1);
        return VertexTable.count - 1;
    }

    // A vertex at pixel (px, py) of the front view, at depth z.
    static int frontPixel(int px, int py, double z = 0) {
        return vertex(worldAt(px), -worldAt(py), z);
    }

    static int face(std::initializer_list<int> corners) {
        clearVertexSelection();
        for (int i : corners)
            toggleVertexSelection(i);
        EXPECT_EQ(createFaceFromSelection(), 1);
        clearVertexSelection();
        return FaceTable.count - 1;
    }

    // A face through front-view pixels, all corners at depth z.
    static int frontFace(std::initializer_list<std::pair<int, int>> pixels, double z = 0) {
        std::vector<int> corners;
        for (const auto& [px, py] : pixels)
            corners.push_back(frontPixel(px, py, z));
        clearVertexSelection();
        for (int i : corners)
            toggleVertexSelection(i);
        EXPECT_EQ(createFaceFromSelection(), 1);
        clearVertexSelection();
        return FaceTable.count - 1;
    }

    // A world value on a pixel border about pixels 95 to 105, or up to two floats beside it.
    static float nearPixelBorder(std::mt19937& random) {
        std::uniform_int_distribution<int> pixel(95, 105);
        std::uniform_int_distribution<int> nudge(-2, 2);
        float value = static_cast<float>(pixel(random) / 12.5 - 10);
        for (int n = nudge(random); n != 0; n += n < 0 ? 1 : -1)
            value = std::nextafter(value, n < 0 ? -100.0f : 100.0f);
        return value;
    }

    static std::vector<int> selectedVertices() {
        std::vector<int> listed;
        for (int k = 0; k < VertexSelection.count; ++k)
            listed.push_back(VertexSelection[k]);
        return listed;
    }

    static std::vector<int> selectedFaces() {
        std::vector<int> listed;
        for (int k = 0; k < FaceSelection.count; ++k)
            listed.push_back(FaceSelection[k]);
        return listed;
    }
};

TEST_F(PickingTest, VertexWithinTwoPixelsOfTheMouse) {
    const int v = frontPixel(100, 100);
    struct Case {
        int mouseX, mouseY, expected;
    };
    const Case cases[] = {
        {100, 100, v}, {102, 102, v}, {98, 98, v},    {103, 100, -1},
        {100, 97, -1}, {97, 103, -1}, {102, 103, -1},
    };
    for (const Case& c : cases) {
        mouseAt(FrontView, c.mouseX, c.mouseY);
        EXPECT_EQ(pickVertex(FrontView), c.expected) << c.mouseX << "," << c.mouseY;
    }
}

TEST_F(PickingTest, NearestVertexWinsInEachView) {
    // Pairs that share the centre pixel in the views along their axis; in each pair the
    // first lies at depth 1 and the second at depth 2 along that axis.
    const int y1 = vertex(0, 1, 0), y2 = vertex(0, 2, 0);
    const int x1 = vertex(1, 0, 0), x2 = vertex(2, 0, 0);
    const int z1 = vertex(0, 0, 1), z2 = vertex(0, 0, 2);
    struct Case {
        ViewId view;
        int expected;
    };
    const Case cases[] = {{TopView, y2},   {BottomView, y1}, {LeftView, x1},
                          {RightView, x2}, {FrontView, z1},  {BackView, z2}};
    for (const Case& c : cases) {
        mouseAt(c.view, 125, 125);
        EXPECT_EQ(pickVertex(c.view), c.expected) << "view " << c.view;
    }
}

TEST_F(PickingTest, EqualDepthKeepsTheEarlierVertex) {
    const int high = vertex(0, 5, 0);
    const int earlier = vertex(0.01, 1, 0);
    vertex(0, 1, 0.01);
    mouseAt(TopView, 125, 125);
    EXPECT_EQ(pickVertex(TopView), high);
    mouseAt(BottomView, 125, 125);
    EXPECT_EQ(pickVertex(BottomView), earlier);
}

TEST_F(PickingTest, VertexPickSkipsOnlyHiddenOneAndEmptiesTheFaceSelection) {
    const int shown = frontPixel(100, 100, 5);
    const int hidden = frontPixel(100, 100, 1);
    toggleVertexSelection(hidden);
    hideSelectedVertices();
    face({shown, frontPixel(140, 100), frontPixel(140, 140)});
    selectFace(0);
    toggleVertexSelection(hidden);
    mouseAt(FrontView, 100, 100);
    EXPECT_EQ(pickVertex(FrontView), shown);
    EXPECT_TRUE(selectedFaces().empty());
    EXPECT_EQ(selectedVertices(), std::vector<int>{hidden}); // left to the caller
    // A hidden flag other than 1 reaches the table only from a scene file; the vertex
    // pick lets it through.
    VertexTable[hidden].hidden = 2;
    EXPECT_EQ(pickVertex(FrontView), hidden);
    mouseAt(FrontView, 120, 120);
    EXPECT_EQ(pickVertex(FrontView), -1);
}

TEST_F(PickingTest, FaceUnderTheMouse) {
    // A U shape (concave) and a triangle in the front view.
    const int u =
        frontFace({{20, 20}, {80, 20}, {80, 80}, {60, 80}, {60, 40}, {40, 40}, {40, 80}, {20, 80}});
    const int tri = frontFace({{120, 20}, {180, 20}, {120, 80}});
    struct Case {
        const char* name;
        int mouseX, mouseY, expected;
    };
    const Case cases[] = {
        {"inside the U's arm", 30, 60, u},
        {"inside the U's base", 50, 30, u},
        {"in the U's notch", 50, 60, -1},
        {"inside the triangle", 130, 30, tri},
        {"the triangle's bounding box corner", 170, 70, -1},
        {"on the left border of a box: strict", 20, 50, -1},
        {"on the top border of a box: strict", 50, 20, -1},
        {"one pixel inside the corner", 21, 21, u},
        {"outside every face", 200, 200, -1},
    };
    for (const Case& c : cases) {
        clearFaceSelection();
        mouseAt(FrontView, c.mouseX, c.mouseY);
        EXPECT_EQ(pickFace(FrontView), c.expected) << c.name;
        EXPECT_EQ(selectedFaces(),
                  c.expected < 0 ? std::vector<int>{} : std::vector<int>{c.expected})
            << c.name;
    }
}

TEST_F(PickingTest, NearestFaceWinsBySumOfDepths) {
    // Front view: the smaller sum of z wins; a face with more corners can win or lose by
    // its sum alone.
    const int square = frontFace({{50, 50}, {150, 50}, {150, 150}, {50, 150}}, 1); // sum 4
    const int triangle = frontFace({{40, 40}, {200, 40}, {40, 200}}, 1.2);         // sum 3.6
    mouseAt(FrontView, 100, 100);
    EXPECT_EQ(pickFace(FrontView), triangle);
    mouseAt(BackView, 250 - 100, 100); // the same spot from behind: the larger sum wins
    EXPECT_EQ(pickFace(BackView), square);
    // Equal sums keep the earlier face.
    frontFace({{45, 45}, {160, 45}, {45, 160}}, 1.2);
    mouseAt(FrontView, 100, 100);
    EXPECT_EQ(pickFace(FrontView), triangle);
}

// The face pick written the plain way: each corner converted, the box from the corner
// pixels, the polygon test, the depth sums.
int referencePickFace(ViewId view) {
    const ViewAxes& axes = viewAxes(view);
    int best = -1;
    double bestKey = 0;
    for (int i = 0; i < FaceTable.count; ++i) {
        const Face& face = FaceTable[i];
        std::vector<platform::POINT> polygon;
        bool hidden = false;
        double key = 0;
        for (int k = 0; k < face.vertexCount; ++k) {
            const Vertex& v = *face.vertices[static_cast<std::size_t>(k)];
            const ScreenPoint p = worldToScreen(v, view);
            polygon.push_back({p.x, p.y});
            hidden = hidden || v.hidden != 0;
            key += axes.depth == 0 ? v.x : axes.depth == 1 ? v.y : v.z;
        }
        auto [l, r] = std::minmax_element(polygon.begin(), polygon.end(),
                                          [](auto a, auto b) { return a.x < b.x; });
        auto [t, b] = std::minmax_element(polygon.begin(), polygon.end(),
                                          [](auto a, auto c) { return a.y < c.y; });
        if (!(l->x < mousePixel.x && mousePixel.x < r->x && t->y < mousePixel.y &&
              mousePixel.y < b->y) ||
            hidden)
            continue;
        platform::HRGN region = platform::CreatePolygonRgn(
            polygon.data(), static_cast<int>(polygon.size()), platform::WINDING);
        const bool inside = platform::PtInRegion(region, static_cast<int>(mousePixel.x),
                                                 static_cast<int>(mousePixel.y)) != 0;
        platform::DeleteObject(region);
        if (inside && (best < 0 || (axes.nearestIsLargest ? key > bestKey : key < bestKey))) {
            best = i;
            bestKey = key;
        }
    }
    return best;
}

TEST_F(PickingTest, FacePickAgreesWithThePlainWayOnPixelBorders) {
    // Corners on, just beside and between the world values where pixels change, around
    // the mouse, so that the bounding-box borders fall exactly on the mouse often.
    std::mt19937 random(99);
    std::uniform_int_distribution<int> pixel(95, 105);
    const auto world = [&] { return nearPixelBorder(random); };
    for (int round = 0; round < 40; ++round) {
        newScene();
        for (int f = 0; f < 25; ++f) {
            const int corners = 3 + f % 3;
            for (int k = 0; k < corners; ++k)
                vertex(world(), world(), world());
            std::vector<int> listed;
            for (int k = corners; k > 0; --k)
                listed.push_back(VertexTable.count - k);
            clearVertexSelection();
            for (int index : listed)
                toggleVertexSelection(index);
            ASSERT_EQ(createFaceFromSelection(), 1);
        }
        clearVertexSelection();
        for (ViewId view = FirstView; view <= LastView; ++view)
            for (int m = 0; m < 6; ++m) {
                mouseAt(view, pixel(random), pixel(random));
                const int expected = referencePickFace(view);
                clearFaceSelection();
                EXPECT_EQ(pickFace(view), expected)
                    << "view " << view << " mouse " << mousePixel.x << "," << mousePixel.y;
            }
    }
}

// Faces of every corner count from 3 to 8, sharing corners from one pool of vertices on and
// beside the pixel borders about the mouse, as the capacity scene's faces share theirs;
// then the same after faces were deleted, flipped and the deletion undone, which move and
// renumber the faces whose corners the pick reads. Each case is a corner count, or 0 for
// a mix of all of them.
TEST_F(PickingTest, FacePickAgreesWithThePlainWayForEveryCornerCount) {
    std::mt19937 random(2024);
    std::uniform_int_distribution<int> pixel(95, 105);
    const auto world = [&] { return nearPixelBorder(random); };
    const auto agrees = [&](const char* when, int cornerCount) {
        for (ViewId view = FirstView; view <= LastView; ++view)
            for (int m = 0; m < 6; ++m) {
                mouseAt(view, pixel(random), pixel(random));
                const int expected = referencePickFace(view);
                clearFaceSelection();
                EXPECT_EQ(pickFace(view), expected)
                    << when << ", " << cornerCount << " corners, view " << view << " mouse "
                    << mousePixel.x << "," << mousePixel.y;
            }
    };
    for (const int cornerCount : {3, 4, 5, 6, 7, 8, 0}) {
        for (int round = 0; round < 8; ++round) {
            newScene();
            clearHistory();
            for (int v = 0; v < 40; ++v)
                vertex(world(), world(), world());
            std::uniform_int_distribution<int> pooled(0, 39);
            for (int f = 0; f < 30; ++f) {
                const int corners = cornerCount != 0 ? cornerCount : 3 + f % 6;
                std::vector<int> listed;
                while (static_cast<int>(listed.size()) < corners) {
                    const int index = pooled(random);
                    if (std::find(listed.begin(), listed.end(), index) == listed.end())
                        listed.push_back(index);
                }
                clearVertexSelection();
                for (int index : listed)
                    toggleVertexSelection(index);
                ASSERT_EQ(createFaceFromSelection(), 1);
            }
            clearVertexSelection();
            agrees("made", cornerCount);
            // The selection first: a step remembers the faces its operation will take.
            for (int f = 0; f < FaceTable.count; f += 3)
                selectFace(f);
            beginStep(StepName::Delete);
            deleteSelectedFaces();
            finishStep();
            agrees("after a deletion", cornerCount);
            for (int f = 0; f < FaceTable.count; f += 4)
                selectFace(f);
            beginStep(StepName::Flip);
            flipSelectedFaces();
            finishStep();
            agrees("after a flip", cornerCount);
            ASSERT_EQ(undoStep(), 1);
            agrees("after the flip's undo", cornerCount);
            ASSERT_EQ(undoStep(), 1);
            agrees("after the deletion's undo", cornerCount);
            ASSERT_EQ(redoStep(), 1);
            agrees("after the deletion's redo", cornerCount);
        }
    }
    clearHistory();
}

// Zoomed and panned, each test works in the view's own mapping: a small face far from the
// origin fills the middle of the view, and its corners are picked and fenced there. The
// centre differs across and down, so a mapping that swapped them would miss.
TEST_F(PickingTest, PicksAndFenceFollowTheViewsZoomAndPan) {
    struct Case {
        ViewId view;
        double x, y, z; // the middle of the face, in the world
    };
    const Case cases[] = {
        {TopView, 50, 0, 30},    {BottomView, 50, 0, 30}, {LeftView, 0, -20, 40},
        {RightView, 0, -20, 40}, {FrontView, 70, 35, 0},  {BackView, 70, 35, 0},
    };
    for (const Case& c : cases) {
        newScene();
        const ViewAxes& axes = viewAxes(c.view);
        const std::array<double, 3> middle{c.x, c.y, c.z};
        const double ch = axes.horizontalSign * middle[static_cast<std::size_t>(axes.horizontal)];
        const double cv = axes.verticalSign * middle[static_cast<std::size_t>(axes.vertical)];
        viewWorldExtent[static_cast<std::size_t>(c.view)] = 2;
        viewCentre[static_cast<std::size_t>(c.view)] = {ch, cv};
        // A square of side 1 about the middle: pixels 62 .. 187 of the zoomed view.
        std::vector<int> corners;
        for (const auto& [dh, dv] : {std::pair{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}}) {
            std::array<double, 3> p = middle;
            p[static_cast<std::size_t>(axes.horizontal)] += axes.horizontalSign * dh;
            p[static_cast<std::size_t>(axes.vertical)] += axes.verticalSign * dv;
            corners.push_back(vertex(p[0], p[1], p[2]));
        }
        const int square = face({corners[0], corners[1], corners[2], corners[3]});
        // The face the unzoomed mapping would show at the middle pixel.
        face({vertex(-1, -1, -1), vertex(1, 1, -1), vertex(1, 1, 1), vertex(-1, -1, 1)});
        mouseAt(c.view, 125, 125);
        EXPECT_EQ(pickFace(c.view), square) << "view " << c.view;
        EXPECT_EQ(referencePickFace(c.view), square) << "view " << c.view;
        mouseAt(c.view, 63, 63);
        EXPECT_EQ(pickVertex(c.view), corners[0]) << "view " << c.view;
        mouseAt(c.view, 187, 187);
        EXPECT_EQ(pickVertex(c.view), corners[2]) << "view " << c.view;
        clearVertexSelection();
        fenceSelect(60, 60, 190, 190, c.view);
        EXPECT_EQ(selectedVertices(), corners) << "view " << c.view;
        viewWorldExtent[static_cast<std::size_t>(c.view)] = StandardViewWorldExtent;
        viewCentre[static_cast<std::size_t>(c.view)] = {};
    }
}

TEST_F(PickingTest, FacePickAgreesWithThePlainWayZoomedAndPanned) {
    // As on the pixel borders of the default view, in a view zoomed in about a far point.
    const double e = 0.8;
    const double ch = 12.3;
    const double cv = -45.6;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pixel(95, 105);
    std::uniform_int_distribution<int> nudge(-2, 2);
    auto world = [&](double centre) {
        auto value = static_cast<float>(pixel(random) / 250.0 * e - e / 2 + centre);
        for (int n = nudge(random); n != 0; n += n < 0 ? 1 : -1)
            value = std::nextafter(value, n < 0 ? -1000.0f : 1000.0f);
        return value;
    };
    for (ViewId view = FirstView; view <= LastView; ++view) {
        viewWorldExtent[static_cast<std::size_t>(view)] = e;
        viewCentre[static_cast<std::size_t>(view)] = {ch, cv};
        const ViewAxes& axes = viewAxes(view);
        for (int round = 0; round < 10; ++round) {
            newScene();
            for (int f = 0; f < 25; ++f) {
                const int count = 3 + f % 3;
                std::vector<int> listed;
                for (int k = 0; k < count; ++k) {
                    std::array<double, 3> p{0, 0, 0};
                    p[static_cast<std::size_t>(axes.horizontal)] = axes.horizontalSign * world(ch);
                    p[static_cast<std::size_t>(axes.vertical)] = axes.verticalSign * world(cv);
                    p[static_cast<std::size_t>(axes.depth)] = f;
                    listed.push_back(vertex(p[0], p[1], p[2]));
                }
                clearVertexSelection();
                for (int index : listed)
                    toggleVertexSelection(index);
                ASSERT_EQ(createFaceFromSelection(), 1);
            }
            clearVertexSelection();
            for (int m = 0; m < 6; ++m) {
                mouseAt(view, pixel(random), pixel(random));
                const int expected = referencePickFace(view);
                clearFaceSelection();
                EXPECT_EQ(pickFace(view), expected)
                    << "view " << view << " mouse " << mousePixel.x << "," << mousePixel.y;
            }
        }
        viewWorldExtent[static_cast<std::size_t>(view)] = StandardViewWorldExtent;
        viewCentre[static_cast<std::size_t>(view)] = {};
    }
}

TEST_F(PickingTest, FacePickSkipsHiddenAndEdgeOnFaces) {
    const int a = vertex(-2, 0, -2), b = vertex(2, 0, -2), c = vertex(2, 0, 2);
    const int flat = face({a, b, c});
    // Seen from above the face is a triangle; from the front it is a line.
    mouseAt(TopView, 140, 140);
    EXPECT_EQ(pickFace(TopView), flat);
    mouseAt(FrontView, 140, 125);
    EXPECT_EQ(pickFace(FrontView), -1);
    toggleVertexSelection(c);
    hideSelectedVertices();
    clearFaceSelection();
    mouseAt(TopView, 140, 140);
    EXPECT_EQ(pickFace(TopView), -1);
}

TEST_F(PickingTest, FacePickEmptiesTheVertexSelectionAndKeepsAListedFace) {
    const int f = frontFace({{50, 50}, {150, 50}, {150, 150}});
    selectFace(f);
    toggleVertexSelection(0);
    mouseAt(FrontView, 140, 60);
    EXPECT_EQ(pickFace(FrontView), f);
    EXPECT_EQ(selectedFaces(), std::vector<int>{f});
    EXPECT_TRUE(selectedVertices().empty());
    EXPECT_EQ(VertexTable[0].displayState, 1);
    newScene();
    EXPECT_EQ(pickFace(FrontView), -1);
}

TEST_F(PickingTest, FenceTogglesShownVerticesStrictlyInside) {
    const int inside = frontPixel(50, 50);
    frontPixel(40, 50); // on the border
    const int hidden = frontPixel(60, 60);
    const int wasSelected = frontPixel(70, 70);
    frontPixel(200, 50); // outside
    toggleVertexSelection(hidden);
    hideSelectedVertices();
    clearVertexSelection();
    VertexTable[hidden].hidden = 2; // any non-zero value hides from the fence
    toggleVertexSelection(wasSelected);
    fenceSelect(90, 100, 40, 40, FrontView); // corners in any order
    EXPECT_EQ(selectedVertices(), std::vector<int>{inside});
    EXPECT_EQ(VertexTable[wasSelected].displayState, 1);
    // A rectangle of no width or no height holds nothing.
    fenceSelect(50, 0, 50, 249, FrontView);
    fenceSelect(0, 50, 249, 50, FrontView);
    EXPECT_EQ(selectedVertices(), std::vector<int>{inside});
}

TEST_F(PickingTest, FenceGivesTheSelectionOfTogglingOneByOne) {
    const int a = frontPixel(50, 50);
    const int b = frontPixel(60, 50);
    const int c = frontPixel(70, 50);
    const int d = frontPixel(80, 50);
    const int outside = frontPixel(200, 50);
    toggleVertexSelection(c);
    toggleVertexSelection(outside);
    toggleVertexSelection(a);
    fenceSelect(40, 40, 90, 60, FrontView);
    EXPECT_EQ(selectedVertices(), (std::vector<int>{outside, b, d}));
    EXPECT_EQ(VertexTable[a].displayState, 1);
    EXPECT_EQ(VertexTable[c].displayState, 1);
    EXPECT_EQ(VertexTable[d].displayState, 2);
}

} // namespace
