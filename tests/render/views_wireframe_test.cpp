// The wireframe picture of an orthographic view, pixel by pixel, at 16 and 24 bits per
// pixel: background, vertex markers, face edges, hidden vertices, selected faces,
// rulers, mouse axes and the fence rectangle.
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
#include <vector>

namespace {

using testing_support::ExpectedPicture;
using testing_support::samePixels;

constexpr int W = 250;
// This is the raw pixel value at both depths: at 16 bits it is stored as 0x00FF, not packed down
// to 0x001F.
constexpr std::uint32_t Marker = 255; // every vertex's wireColour

// The world offset drawn in the middle of pixel p along a screen axis.
double worldAt(int p) {
    // The 250 pixels show 20 units, so one unit is 12.5 pixels, and the half aims at the pixel's
    // middle: p = 125 gives 125.5 / 12.5 - 10 = 0.04. This holds only for the standard extent and
    // a centre of 0, which SetUp restores.
    return (p + 0.5) / 12.5 - 10;
}

struct Colours {
    std::uint32_t background, ruler, fence, face;
};

// Draws into memory surfaces, without a window, once for each depth given as the parameter. The
// view settings are globals, so SetUp puts those the tests change into a known state first.
class WireframeTest : public ::testing::TestWithParam<int> {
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
        }
        for (ViewId view : {TopView, FrontView})
            ASSERT_EQ(viewWindow(view).surface.createWithoutWindow(W, W, depth), 1);
        // At 16 bits red has 5 bits, green 6 and blue 5: the face colour (33, 45, 88) becomes 4,
        // 11 and 11, which is 0x216B. At 24 bits each part keeps its byte, red highest: 0x212D58.
        colours = depth == 16 ? Colours{0x9CD3, 0x632C, 0x001F, 0x216B}
                              : Colours{0x9B9B9B, 0x646464, 0x0000FF, 0x212D58};
    }

    void TearDown() override {
        for (ViewId view : {TopView, FrontView}) {
            viewWindow(view).surface.releaseAll();
            viewWorldExtent[static_cast<std::size_t>(view)] = StandardViewWorldExtent;
            viewCentre[static_cast<std::size_t>(view)] = {};
        }
        showRulers = 1;
        fenceActive = false;
        newScene();
    }

    // A vertex drawn at pixel (px, py) of the top view, at height y.
    static void vertexAtTopPixel(int px, int py, double y = 0) {
        // World z grows up the screen in the top view while rows count downwards, hence the minus
        // sign: row 0 is z = 9.96.
        ASSERT_EQ(appendVertex(worldAt(px), y, -worldAt(py)), 1);
    }

    // The triangle (100, 100), (160, 110), (130, 150) of the top view, coloured
    // (33, 45, 88): three sloped edges, each drawn differently in the two directions.
    static void triangle() {
        vertexAtTopPixel(100, 100);
        vertexAtTopPixel(160, 110);
        vertexAtTopPixel(130, 150);
        // Needs an empty scene: indices 0 to 2 and FaceTable[0] are then the vertices and the face
        // added here.
        for (int i = 0; i < 3; ++i)
            toggleVertexSelection(i);
        ASSERT_EQ(createFaceFromSelection(), 1);
        clearVertexSelection();
        FaceTable[0].setColour(33, 45, 88);
    }

    ExpectedPicture background() const { return ExpectedPicture(W, W, colours.background); }

    static void setMouse(ViewId view, int x, int y) {
        mouseToWorld(view, platform::MAKELPARAM(static_cast<platform::WORD>(x),
                                                static_cast<platform::WORD>(y)));
    }

    // Asks for a redraw, draws, and checks that drawing cleared the request. The reference is to
    // the view's live surface, so compare the picture before drawing the same view again.
    static const DrawSurface& drawn(ViewId view) {
        viewWindow(view).needsRedraw = 1;
        drawOrthoView(view);
        EXPECT_EQ(viewWindow(view).needsRedraw, 0);
        return viewWindow(view).surface;
    }

    int depth = 0;
    Colours colours{};
};

TEST_P(WireframeTest, EmptyViewIsTheBackgroundOnly) {
    EXPECT_TRUE(samePixels(drawn(TopView), background()));
}

TEST_P(WireframeTest, VertexMarkers) {
    vertexAtTopPixel(125, 125);
    vertexAtTopPixel(40, 200);
    vertexAtTopPixel(249, 0); // the plus is cut at the edges
    toggleVertexSelection(1);
    ExpectedPicture expected = background();
    expected.plus(125, 125, Marker);
    expected.square(40, 200, Marker);
    expected.plus(249, 0, Marker);
    EXPECT_TRUE(samePixels(drawn(TopView), expected));
    // No mark is left over from the previous picture.
    toggleVertexSelection(1);
    expected = background();
    expected.plus(125, 125, Marker);
    expected.plus(40, 200, Marker);
    expected.plus(249, 0, Marker);
    EXPECT_TRUE(samePixels(drawn(TopView), expected));
}

TEST_P(WireframeTest, FaceEdgesThenMarkers) {
    triangle();
    ExpectedPicture expected = background();
    // The closing edge first, then each corner back to the one before it.
    expected.line(100, 100, 130, 150, colours.face);
    expected.line(160, 110, 100, 100, colours.face);
    expected.line(130, 150, 160, 110, colours.face);
    expected.plus(100, 100, Marker);
    expected.plus(160, 110, Marker);
    expected.plus(130, 150, Marker);
    EXPECT_TRUE(samePixels(drawn(TopView), expected));
}

TEST_P(WireframeTest, SelectedFaceIsOutlinedOverEverything) {
    triangle();
    selectFace(0);
    toggleVertexSelection(2);
    ExpectedPicture expected = background();
    // The face's own edges stay part of the picture: two of them run against the outline, so
    // face-coloured pixels can show beside it where the two paths differ.
    expected.line(100, 100, 130, 150, colours.face);
    expected.line(160, 110, 100, 100, colours.face);
    expected.line(130, 150, 160, 110, colours.face);
    expected.plus(100, 100, Marker);
    expected.plus(160, 110, Marker);
    expected.square(130, 150, Marker);
    // The outline runs forwards: closing edge, then each corner to the next.
    expected.line(100, 100, 130, 150, SelectedFaceValue);
    expected.line(100, 100, 160, 110, SelectedFaceValue);
    expected.line(160, 110, 130, 150, SelectedFaceValue);
    EXPECT_TRUE(samePixels(drawn(TopView), expected));
}

// A single hidden corner removes all three edges, not just the two that meet there.
TEST_P(WireframeTest, HiddenVertexHidesItsMarkerAndItsFacesEdges) {
    triangle();
    toggleVertexSelection(2);
    hideSelectedVertices();
    ExpectedPicture expected = background();
    expected.plus(100, 100, Marker);
    expected.plus(160, 110, Marker);
    EXPECT_TRUE(samePixels(drawn(TopView), expected));
    // Selected, the face is outlined all the same.
    selectFace(0);
    // Added to the same expected picture, so the outline replaces the marker pixels it crosses; it
    // also passes through the hidden corner at (130, 150).
    expected.line(100, 100, 130, 150, SelectedFaceValue);
    expected.line(100, 100, 160, 110, SelectedFaceValue);
    expected.line(160, 110, 130, 150, SelectedFaceValue);
    EXPECT_TRUE(samePixels(drawn(TopView), expected));
}

// Centre axes and ticks at 0, 12, 25, ..., 237 (none at 250).
void rulers(ExpectedPicture& expected, std::uint32_t value) {
    expected.line(0, 125, 249, 125, value);
    expected.line(125, 0, 125, 249, value);
    // Valid for the standard view only: its ticks are one unit, or 12.5 pixels, apart and cut to
    // whole pixels, so tick 3 at 37.5 is drawn at 37. Each reaches 3 pixels to either side of its
    // axis.
    for (int t : {0,   12,  25,  37,  50,  62,  75,  87,  100, 112,
                  125, 137, 150, 162, 175, 187, 200, 212, 225, 237}) {
        expected.line(t, 122, t, 128, value);
        expected.line(122, t, 128, t, value);
    }
}

// The mouse axes need three things at once: rulers on, mouse axes on, and the drawn view being
// lastView. They cross at column x + 1 and row y, so a mouse at (40, 60) gives column 41, while
// one at column 249 gives 250, which is outside.
TEST_P(WireframeTest, RulersAndMouseAxes) {
    struct Case {
        const char* name;
        int showRulers, showMouseAxes;
        ViewId lastView;
        int mouseX, mouseY;
        bool rulers;
        int axisColumn, axisRow; // -1: no mouse axis there
    };
    const Case cases[] = {
        {"rulers", 1, 0, TopView, 40, 60, true, -1, -1},
        {"rulers and mouse axes, one column right of the mouse", 1, 1, TopView, 40, 60, true, 41,
         60},
        {"mouse axes only in the view of the last message", 1, 1, FrontView, 40, 60, true, -1, -1},
        {"the vertical axis falls outside from the last column", 1, 1, TopView, 249, 7, true, -1,
         7},
        {"no rulers: no mouse axes either", 0, 1, TopView, 40, 60, false, -1, -1},
    };
    vertexAtTopPixel(125, 125);
    for (const Case& c : cases) {
        showRulers = c.showRulers;
        showMouseAxes = c.showMouseAxes;
        setMouse(c.lastView, c.mouseX, c.mouseY);
        lastView = c.lastView;
        ExpectedPicture expected = background();
        if (c.axisColumn >= 0)
            expected.line(c.axisColumn, 0, c.axisColumn, 249, colours.ruler);
        if (c.axisRow >= 0)
            expected.line(0, c.axisRow, 249, c.axisRow, colours.ruler);
        if (c.rulers)
            rulers(expected, colours.ruler);
        expected.plus(125, 125, Marker); // markers lie over the rulers
        EXPECT_TRUE(samePixels(drawn(TopView), expected)) << c.name;
    }
}

// Zoomed and panned, the centre axes go through the world origin and the ticks lie at the
// multiples of the view's step; an axis outside the view takes its ticks with it.
TEST_P(WireframeTest, RulersFollowTheZoomAndPan) {
    struct Case {
        const char* name;
        // World 0 lies at pixel 125 - centre * 250 / extent in both directions. With 40 units
        // about (5, -4), one unit is 6.25 pixels: the column is 125 - 31.25 = 93.75, cut to 93,
        // and the row is 125 + 25 = 150. In the second case 125 - 126.25 = -1.25 is just left of
        // the view.
        double extent, centreH, centreV;
        int axisColumn, axisRow; // -1: not drawn
        std::vector<int> across, down;
    };
    const Case cases[] = {
        {"40 units about (5, -4): a step of 2",
         40,
         5,
         -4,
         93,
         150,
         {6,   18,  31,  43,  56,  68,  81,  93,  106, 118,
          131, 143, 156, 168, 181, 193, 206, 218, 231, 243},
         {0,   12,  25,  37,  50,  62,  75,  87,  100, 112,
          125, 137, 150, 162, 175, 187, 200, 212, 225, 237}},
        {"the vertical axis at column -1: neither it nor its ticks",
         40,
         20.2,
         0,
         -1,
         125,
         {11,  23,  36,  48,  61,  73,  86,  98,  111, 123,
          136, 148, 161, 173, 186, 198, 211, 223, 236, 248},
         {}},
        {"both axes outside: no rulers at all", 40, 30, -30, -1, -1, {}, {}},
        {"100 units: a step of 5, the axes at the centre",
         100,
         0,
         0,
         125,
         125,
         {0,   12,  25,  37,  50,  62,  75,  87,  100, 112,
          125, 137, 150, 162, 175, 187, 200, 212, 225, 237},
         {0,   12,  25,  37,  50,  62,  75,  87,  100, 112,
          125, 137, 150, 162, 175, 187, 200, 212, 225, 237}},
    };
    showRulers = 1;
    for (const Case& c : cases) {
        viewWorldExtent[TopView] = c.extent;
        viewCentre[TopView] = {c.centreH, c.centreV};
        ExpectedPicture expected = background();
        if (c.axisRow >= 0)
            expected.line(0, c.axisRow, 249, c.axisRow, colours.ruler);
        if (c.axisColumn >= 0)
            expected.line(c.axisColumn, 0, c.axisColumn, 249, colours.ruler);
        // A list must be empty when its axis is -1; a tick in it would otherwise be expected on
        // rows -4 to 2.
        for (int t : c.across)
            expected.line(t, c.axisRow - 3, t, c.axisRow + 3, colours.ruler);
        for (int t : c.down)
            expected.line(c.axisColumn - 3, t, c.axisColumn + 3, t, colours.ruler);
        EXPECT_TRUE(samePixels(drawn(TopView), expected)) << c.name;
    }
}

TEST(RulerTickStep, SmallestOfTheSeriesTenPixelsApart) {
    struct Case {
        double w, e, step;
    };
    const Case cases[] = {
        {250, 20, 1},       {250, 25, 1}, // exactly 10 pixels apart counts
        {250, 25.001, 2},   {250, 40, 2},       {250, 50, 2},     {250, 100, 5},
        {250, 250, 10},     {250, 2.5, 0.1},    {250, 5, 0.2},    {250, 10, 0.5},
        {250, 0.001, 5e-5}, {250, 1e6, 50'000}, {250, 0.5, 0.02},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rulerTickStep(c.w, c.e), c.step) << c.w << " pixels, " << c.e << " units";
}

TEST_P(WireframeTest, FenceRectangleInEveryRedrawnView) {
    fenceActive = true;
    fenceAnchorX = 10;
    fenceAnchorY = 20;
    setMouse(TopView, 60, 90);
    ExpectedPicture expected = background();
    expected.line(60, 90, 60, 20, colours.fence);
    expected.line(60, 90, 10, 90, colours.fence);
    expected.line(10, 90, 10, 20, colours.fence);
    expected.line(60, 20, 10, 20, colours.fence);
    EXPECT_TRUE(samePixels(drawn(TopView), expected));
    // The mouse was set in the top view, yet the front view must show the same rectangle at the
    // same pixels.
    EXPECT_TRUE(samePixels(drawn(FrontView), expected));
    // Corners far outside the view are cut at its edges.
    fenceAnchorX = -5000;
    fenceAnchorY = 70000;
    expected = background();
    // With the anchor at (-5000, 70000) only the two sides that meet at the mouse corner cross the
    // view; the others lie at column -5000 and row 70000.
    expected.line(60, 90, 60, 249, colours.fence);
    expected.line(0, 90, 60, 90, colours.fence);
    EXPECT_TRUE(samePixels(drawn(TopView), expected));
}

TEST_P(WireframeTest, FarAwayGeometryIsCutAtTheEdges) {
    vertexAtTopPixel(125, 125);
    ASSERT_EQ(appendVertex(1e7, 0, 0), 1);
    // At 12.5 pixels per unit, -3e9 is -3.75e10 pixels, more than a 32-bit int can hold, so this
    // corner tests positions that cannot simply be converted to int.
    ASSERT_EQ(appendVertex(-3e9, 0, 4e9), 1);
    for (int i = 0; i < 3; ++i)
        toggleVertexSelection(i);
    ASSERT_EQ(createFaceFromSelection(), 1);
    clearVertexSelection();
    const DrawSurface& surface = drawn(TopView);
    // The edge towards +x runs along row 125 to the last column.
    for (int x = 125; x < W; ++x)
        EXPECT_EQ(surface.pixelValue(x, 125), x <= 126 ? Marker : depth == 16 ? 0x1Fu : 0xFFu) << x;
}

INSTANTIATE_TEST_SUITE_P(Depths, WireframeTest, ::testing::Values(16, 24),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return "bits" + std::to_string(param.param);
                         });

} // namespace
