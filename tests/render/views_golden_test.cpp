// Whole pictures of the grid in the orthographic views, compared with stored pictures.
// The stored pictures come from this program once the pixel-by-pixel tests of the
// markers, edges, outlines, rulers and fence passed; to make them again after a
// deliberate change of the picture, run this test with KAVREL_UPDATE_GOLDEN=1 and look at
// the new files in tests/golden before committing them.
#include "scene/editing.h"
#include "scene/holders.h"
#include "scene/model.h"
#include "support/pictures.h"
#include "views/geometry.h"
#include "views/interaction.h"
#include "views/view_options.h"
#include "views/view_window.h"
#include "views/wireframe.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class GridPictures : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(buildRetainedScene(), 1); }

    void SetUp() override {
        newScene();
        generateGrid();
        for (ViewId view = FirstView; view <= LastView; ++view) {
            viewPixelSize[static_cast<std::size_t>(view)] = StandardViewPixelSize;
            viewWorldExtent[static_cast<std::size_t>(view)] = StandardViewWorldExtent;
        }
        showRulers = 1;
        showMouseAxes = 0;
        fenceActive = false;
    }

    void TearDown() override {
        showMouseAxes = 0;
        fenceActive = false;
        newScene();
    }

    static ::testing::AssertionResult looksLike(ViewId view, int depth, const std::string& name) {
        desktopBitsPerPixel = depth;
        RulerColour = platform::packPixel(100, 100, 100, depth);
        ViewWindow& window = viewWindow(view);
        window.surface.createWithoutWindow(StandardViewPixelSize, StandardViewPixelSize, depth);
        drawOrthoView(view);
        const QImage picture = testing_support::surfacePicture(window.surface);
        window.surface.releaseAll();
        return testing_support::matchesGolden(picture, name);
    }

    static void setMouse(ViewId view, int x, int y) {
        lastView = view;
        mouseToWorld(view, platform::MAKELPARAM(static_cast<platform::WORD>(x),
                                                static_cast<platform::WORD>(y)));
    }
};

TEST_F(GridPictures, TopViewWithMouseAxesAt24Bits) {
    showMouseAxes = 1;
    setMouse(TopView, 180, 60);
    EXPECT_TRUE(looksLike(TopView, 24, "views_grid_top_24.png"));
}

TEST_F(GridPictures, TopViewWithSelectionsAndFenceAt16Bits) {
    for (int index : {0, 17, 100, 224})
        toggleVertexSelection(index);
    selectFace(5);
    selectFace(200);
    setMouse(TopView, 200, 210);
    fenceAnchorX = 30;
    fenceAnchorY = 40;
    fenceActive = true;
    EXPECT_TRUE(looksLike(TopView, 16, "views_grid_top_16.png"));
}

TEST_F(GridPictures, EdgeOnFromTheLeftAt24Bits) {
    EXPECT_TRUE(looksLike(LeftView, 24, "views_grid_left_24.png"));
}

// The perspective view's camera and three lights, as the editor and kvl set them up: a
// turned camera, a moved light or another quality changes this picture.
TEST_F(GridPictures, PerspectiveViewAt24Bits) {
    ViewWindow view;
    LightHolder spot;
    view.openWithoutWindow(sceneRoot, StandardViewPixelSize, StandardViewPixelSize, 24);
    setUpPerspectiveView(view, sceneRoot, spot);
    EXPECT_EQ(view.clear(5, 5, 5), 1);
    EXPECT_EQ(view.renderScene(), 1);
    const QImage picture = testing_support::surfacePicture(view.surface);
    view.close();
    spot.releaseLight();
    sceneRoot.root.frame->DeleteChild(spot.carrier.frame);
    spot.carrier.releaseFrame();
    EXPECT_TRUE(testing_support::matchesGolden(picture, "views_grid_lit_view_24.png"));
}

} // namespace
