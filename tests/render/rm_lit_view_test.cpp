// The perspective view's picture, set up by the view's own opening code (camera, lights and
// quality), against stored pictures at both depths. The stored pictures come from this
// program; to make them again after a deliberate change of the picture, run this test with
// KAVREL_UPDATE_GOLDEN=1 and look at the new files in tests/golden before committing them.
#include "scene/editing.h"
#include "scene/holders.h"
#include "scene/model.h"
#include "support/pictures.h"
#include "views/view_window.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

// The client area of the view's 256 x 275 window, less its frame and caption.
constexpr int ClientSize = 250;

// One rectangle in the plane z = -5, facing the spot light, from (x0, y0) to (x1, y1).
void addPanel(double x0, double y0, double x1, double y1, int grey) {
    const int first = VertexTable.count;
    for (const std::array<double, 2>& corner :
         {std::array<double, 2>{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}})
        appendVertex(corner[0], corner[1], -5);
    const std::array corners{first, first + 1, first + 2, first + 3};
    setVertexSelectionList(corners);
    createFaceFromSelection();
    FaceTable[FaceTable.count - 1].setColour(grey, grey, grey);
    clearVertexSelection();
}

// The grid, and in front of it a row of narrow panels five units ahead of the spot light,
// their centres half a unit above its height. The spot's cone itself lies outside the
// camera's field, but it lights a face by the face's centre: these panels reach down into
// the picture with their centres at growing distances from the cone's axis, across the
// cone's soft edge, so that a move of the spot light along any axis, by a tenth of a unit
// already, changes how bright some of them are.
void buildScene() {
    newScene();
    generateGrid();
    for (int k = -8; k <= 8; ++k)
        addPanel(0.2 * k - 0.1, 2, 0.2 * k + 0.1, 19, 150);
}

class PerspectivePicture : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(buildRetainedScene(), 1); }
};

TEST_P(PerspectivePicture, TheViewsOwnCameraAndLightsGiveTheStoredPicture) {
    const int depth = GetParam();
    buildScene();
    // The view's opening without its window, then one redraw as the main loop does it.
    ASSERT_EQ(perspectiveView.openWithoutWindow(sceneRoot, ClientSize, ClientSize, depth), 1);
    setUpPerspectiveView(perspectiveView, sceneRoot, spotLight);
    EXPECT_EQ(perspectiveView.clear(5, 5, 5), 1);
    EXPECT_EQ(perspectiveView.renderScene(), 1);
    const QImage picture = testing_support::surfacePicture(perspectiveView.surface);
    perspectiveView.close();
    // Without its window the view leaves the spot light to its set-up's caller.
    spotLight.releaseLight();
    sceneRoot.root.frame->DeleteChild(spotLight.carrier.frame);
    spotLight.carrier.releaseFrame();
    newScene();
    EXPECT_TRUE(
        testing_support::matchesGolden(picture, "rm_lit_view_" + std::to_string(depth) + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Depths, PerspectivePicture, ::testing::Values(16, 24),
                         [](const auto& depth) { return std::to_string(depth.param) + "bits"; });

} // namespace
