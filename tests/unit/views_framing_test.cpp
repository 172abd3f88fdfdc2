// Zoom, pan and framing of the orthographic views: the point under the mouse stays under
// it, the picture follows a pan, the framed views show every shown vertex, and the limits
// hold.
#include "scene/editing.h"
#include "scene/holders.h"
#include "scene/model.h"
#include "views/framing.h"
#include "views/geometry.h"
#include "views/view_window.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

class ViewFraming : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(buildRetainedScene(), 1); }

    void SetUp() override {
        newScene();
        for (ViewId view = FirstView; view <= LastView; ++view) {
            viewPixelSize[static_cast<std::size_t>(view)] = StandardViewPixelSize;
            setViewFraming(view, StandardViewWorldExtent, 0, 0);
        }
    }
    void TearDown() override {
        newScene();
        for (ViewId view = FirstView; view <= LastView; ++view) {
            setViewFraming(view, StandardViewWorldExtent, 0, 0);
            viewWindow(view).isOpen = 0;
            viewWindow(view).needsRedraw = 0;
        }
    }

    static MouseWorld worldAt(ViewId view, int px, int py) {
        mouseToWorld(view, platform::MAKELPARAM(static_cast<platform::WORD>(px),
                                                static_cast<platform::WORD>(py)));
        return mouseWorld;
    }
    static double extentOf(ViewId view) { return viewWorldExtent[static_cast<std::size_t>(view)]; }
    static ViewCentre centreOf(ViewId view) { return viewCentre[static_cast<std::size_t>(view)]; }
};

void expectSamePoint(const MouseWorld& a, const MouseWorld& b, double tolerance, const char* what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

TEST_F(ViewFraming, WheelZoomKeepsThePointUnderTheMouse) {
    struct Case {
        ViewId view;
        double extent, centreH, centreV;
        int steps, px, py;
        double zoomed;
    };
    const Case cases[] = {
        {TopView, 20, 0, 0, 1, 40, 200, 16},
        {TopView, 20, 0, 0, -1, 40, 200, 25},
        {BackView, 20, 3, -2, 2, 249, 0, 12.8},
        {LeftView, 7, -100, 50, -3, 10, 90, 7 * 1.953125},
        {FrontView, 0.002, 1, 1, 5, 125, 60, MinViewExtent}, // stops at the least extent
        {RightView, 900'000, 0, 0, -1, 3, 3, MaxViewExtent}, // and at the largest
    };
    for (const Case& c : cases) {
        setViewFraming(c.view, c.extent, c.centreH, c.centreV);
        const MouseWorld before = worldAt(c.view, c.px, c.py);
        EXPECT_TRUE(zoomViewAt(c.view, c.steps, c.px, c.py)) << "view " << c.view;
        EXPECT_DOUBLE_EQ(extentOf(c.view), c.zoomed) << "view " << c.view;
        expectSamePoint(worldAt(c.view, c.px, c.py), before, 1e-9 * (c.extent + 1), "zoomed");
    }
    // At the centre pixel of a view centred on the origin, the centre stays (0, 0) exactly.
    setViewFraming(TopView, 20, 0, 0);
    EXPECT_TRUE(zoomViewAt(TopView, 1, 125, 125));
    EXPECT_EQ(centreOf(TopView).h, 0);
    EXPECT_EQ(centreOf(TopView).v, 0);
    // Nothing changes past a limit.
    setViewFraming(TopView, MinViewExtent, 4, 5);
    EXPECT_FALSE(zoomViewAt(TopView, 1, 10, 10));
    EXPECT_EQ(extentOf(TopView), MinViewExtent);
    EXPECT_EQ(centreOf(TopView).h, 4);
    // Zoomed in about a point beyond the centre's bound, the centre stops at the bound.
    setViewFraming(TopView, 500'000, 999'000, 0);
    EXPECT_TRUE(zoomViewAt(TopView, 1, 249, 125));
    EXPECT_EQ(centreOf(TopView).h, MaxViewCentre);
}

TEST_F(ViewFraming, PanMovesThePictureWithTheMouse) {
    const ViewCentre start{2, -3};
    setViewFraming(FrontView, 40, start.h, start.v);
    const MouseWorld grabbed = worldAt(FrontView, 100, 100);
    EXPECT_TRUE(panView(FrontView, start, 100, 100, 150, 80));
    EXPECT_DOUBLE_EQ(centreOf(FrontView).h, 2 - 8);
    EXPECT_DOUBLE_EQ(centreOf(FrontView).v, -3 + 3.2);
    expectSamePoint(worldAt(FrontView, 150, 80), grabbed, 1e-12, "panned");
    // Back where it started: the start again, exactly.
    EXPECT_TRUE(panView(FrontView, start, 100, 100, 100, 100));
    EXPECT_EQ(centreOf(FrontView).h, 2);
    EXPECT_EQ(centreOf(FrontView).v, -3);
    EXPECT_FALSE(panView(FrontView, start, 100, 100, 100, 100));
    // The centre stops at its bounds.
    setViewFraming(FrontView, MaxViewExtent, 0, 0);
    EXPECT_TRUE(panView(FrontView, {0, 0}, 0, 0, 250, 0));
    EXPECT_EQ(centreOf(FrontView).h, -MaxViewCentre);
    // Each view pans on its own.
    EXPECT_EQ(centreOf(BackView).h, 0);
}

TEST_F(ViewFraming, SetRefusesOutOfRangeValuesChangingNothing) {
    setViewFraming(TopView, 5, 1, 2);
    EXPECT_FALSE(setViewFraming(TopView, 0.0005, 0, 0));
    EXPECT_FALSE(setViewFraming(TopView, 20, 2e6, 0));
    EXPECT_EQ(extentOf(TopView), 5);
    EXPECT_EQ(centreOf(TopView).h, 1);
    EXPECT_EQ(centreOf(TopView).v, 2);
}

TEST_F(ViewFraming, FramingShowsEveryShownVertexInTheOpenViews) {
    for (ViewId view = FirstView; view <= LastView; ++view)
        viewWindow(view).isOpen = view != BackView ? 1 : 0;
    setViewFraming(BackView, 3, 1, 1);
    const std::array<std::array<double, 3>, 4> points{
        {{100, 5, -3}, {110, 25, 7}, {104, -1, 0.5}, {5000, 5000, 5000}}};
    for (const auto& p : points)
        ASSERT_EQ(appendVertex(p[0], p[1], p[2]), 1);
    // The far vertex is hidden: it takes no part.
    toggleVertexSelection(3);
    hideSelectedVertices();
    frameOrthoViews();
    for (ViewId view = FirstView; view <= LastView; ++view) {
        if (view == BackView)
            continue;
        EXPECT_EQ(viewWindow(view).needsRedraw, 1) << "view " << view;
        // The larger spread of the two shown axes, with its margin.
        const ViewAxes& axes = viewAxes(view);
        const std::array<double, 3> spread{10, 26, 10};
        EXPECT_DOUBLE_EQ(extentOf(view),
                         1.1 * std::max(spread[static_cast<std::size_t>(axes.horizontal)],
                                        spread[static_cast<std::size_t>(axes.vertical)]))
            << "view " << view;
        int lowest = StandardViewPixelSize;
        int highest = -1;
        for (int i = 0; i < 3; ++i) {
            const ScreenPoint s = worldToScreen(VertexTable[i], view);
            lowest = std::min({lowest, s.x, s.y});
            highest = std::max({highest, s.x, s.y});
        }
        EXPECT_GE(lowest, 5) << "view " << view;
        EXPECT_LE(highest, StandardViewPixelSize - 6) << "view " << view;
    }
    // A closed view keeps its own.
    EXPECT_EQ(extentOf(BackView), 3);
    EXPECT_EQ(centreOf(BackView).h, 1);
    // One shown vertex: the standard extent about it. None: the standard view.
    newScene();
    ASSERT_EQ(appendVertex(50, 60, 70), 1);
    frameOrthoViews();
    EXPECT_EQ(extentOf(TopView), StandardViewWorldExtent);
    EXPECT_EQ(centreOf(TopView).h, 50);
    EXPECT_EQ(centreOf(TopView).v, -70);
    newScene();
    frameOrthoViews();
    EXPECT_EQ(extentOf(TopView), StandardViewWorldExtent);
    EXPECT_EQ(centreOf(TopView).h, 0);
    EXPECT_EQ(centreOf(TopView).v, 0);
}

TEST_F(ViewFraming, InitialViewResetsEveryView) {
    for (ViewId view = FirstView; view <= LastView; ++view)
        setViewFraming(view, 1 + view, view, -view);
    resetOrthoViews();
    for (ViewId view = FirstView; view <= LastView; ++view) {
        EXPECT_EQ(extentOf(view), StandardViewWorldExtent);
        EXPECT_EQ(centreOf(view).h, 0);
        EXPECT_EQ(centreOf(view).v, 0);
        EXPECT_EQ(viewWindow(view).needsRedraw, 1);
    }
}

TEST_F(ViewFraming, ANewSceneLeavesTheZoom) {
    setViewFraming(LeftView, 2, 3, 4);
    newScene();
    EXPECT_EQ(extentOf(LeftView), 2);
    EXPECT_EQ(centreOf(LeftView).h, 3);
    // Opening the view again keeps it as well.
    setUpOrthoView(viewWindow(LeftView), LeftView);
    EXPECT_EQ(extentOf(LeftView), 2);
    EXPECT_EQ(centreOf(LeftView).v, 4);
}

} // namespace
