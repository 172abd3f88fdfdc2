// The perspective view's zoom and framing: the wheel moves the camera along its line of
// sight, framing puts the mesh in the middle of the picture, the initial view gives back
// the set-up's picture exactly, and a view opened again keeps its camera.
#include "scene/editing.h"
#include "scene/holders.h"
#include "scene/model.h"
#include "support/pictures.h"
#include "views/framing.h"
#include "views/view_window.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

constexpr int ClientSize = 250;

using Matrix = rm::D3DRMMATRIX4D;

class PerspectiveZoom : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(buildRetainedScene(), 1); }

    void SetUp() override {
        newScene();
        generateGrid();
        open();
    }
    void TearDown() override {
        resetPerspectiveView(perspectiveView);
        close();
        meshFrame.setRotation(0, 0, 0);
        newScene();
    }

    static void open() {
        ASSERT_EQ(perspectiveView.openWithoutWindow(sceneRoot, ClientSize, ClientSize, 24), 1);
        setUpPerspectiveView(perspectiveView, sceneRoot, spotLight);
    }
    static void close() {
        perspectiveView.close();
        // Without its window the view leaves the spot light to its set-up's caller.
        spotLight.releaseLight();
        sceneRoot.root.frame->DeleteChild(spotLight.carrier.frame);
        spotLight.carrier.releaseFrame();
    }
    static QImage picture() {
        EXPECT_EQ(perspectiveView.clear(5, 5, 5), 1);
        EXPECT_EQ(perspectiveView.renderScene(), 1);
        return testing_support::surfacePicture(perspectiveView.surface);
    }
    static Matrix camera() { return perspectiveView.camera.frame->transform(); }
};

bool sameMatrix(const Matrix& a, const Matrix& b) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (a.m[r][c] != b.m[r][c])
                return false;
    return true;
}

TEST_F(PerspectiveZoom, WheelMovesAlongTheLineOfSightAndTheInitialViewComesBack) {
    const QImage initial = picture();
    const Matrix before = camera();
    const double focus = perspectiveCamera.focus;
    // The focus is where the line of sight passes nearest the origin.
    double across = 0;
    for (int c = 0; c < 3; ++c)
        across += (before.m[3][c] + focus * before.m[2][c]) * before.m[2][c];
    EXPECT_NEAR(across, 0, 1e-4);
    EXPECT_GT(focus, 10);
    zoomPerspectiveView(perspectiveView, 3);
    EXPECT_EQ(perspectiveView.needsRedraw, 1);
    const Matrix after = camera();
    const double moved = focus - focus / (1.25 * 1.25 * 1.25);
    for (int c = 0; c < 3; ++c) {
        // Turned the same, moved by `moved` along the third row, the line of sight.
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(after.m[r][c], before.m[r][c]);
        EXPECT_NEAR(after.m[3][c] - before.m[3][c], moved * before.m[2][c], 1e-4) << c;
    }
    EXPECT_NE(picture(), initial);
    // Out again past the start, then the initial view: the set-up's picture, exactly.
    zoomPerspectiveView(perspectiveView, -5);
    EXPECT_NE(picture(), initial);
    resetPerspectiveView(perspectiveView);
    EXPECT_TRUE(sameMatrix(camera(), before));
    EXPECT_EQ(picture(), initial);
}

TEST_F(PerspectiveZoom, AViewOpenedAgainKeepsItsCamera) {
    zoomPerspectiveView(perspectiveView, 2);
    const Matrix zoomed = camera();
    const QImage shown = picture();
    close();
    newScene(); // a new scene leaves the camera too
    generateGrid();
    open();
    EXPECT_TRUE(sameMatrix(camera(), zoomed));
    EXPECT_EQ(picture(), shown);
}

TEST_F(PerspectiveZoom, FramingCentresTheTurnedMeshAndFillsThePicture) {
    // A small square far from the origin, seen after the mesh frame turned it.
    newScene();
    const int first = VertexTable.count;
    for (const auto& [x, y] : {std::pair{29.0, -1.0}, {29.0, 1.0}, {31.0, 1.0}, {31.0, -1.0}})
        ASSERT_EQ(appendVertex(x, y, 40), 1);
    // Faces are one-sided: one each way round.
    const std::array corners{first, first + 1, first + 2, first + 3};
    const std::array reversed{first + 3, first + 2, first + 1, first};
    setVertexSelectionList(corners);
    ASSERT_EQ(createFaceFromSelection(), 1);
    setVertexSelectionList(reversed);
    ASSERT_EQ(createFaceFromSelection(), 1);
    clearVertexSelection();
    meshFrame.setRotation(0, 90, 0);
    const QImage far = picture();
    framePerspectiveView(perspectiveView);
    const Matrix m = camera();
    const Matrix turn = meshFrame.frame->worldTransform();
    // The square's middle (30, 0, 40) where the turn puts it lies on the line of sight,
    // at the focus distance.
    std::array<double, 3> seen{};
    for (int j = 0; j < 3; ++j)
        seen[static_cast<std::size_t>(j)] =
            30 * turn.m[0][j] + 40 * turn.m[2][j] + turn.m[3][j] - m.m[3][j];
    std::array<double, 3> along{};
    for (int r = 0; r < 3; ++r)
        for (int j = 0; j < 3; ++j)
            along[static_cast<std::size_t>(r)] += seen[static_cast<std::size_t>(j)] * m.m[r][j];
    EXPECT_NEAR(along[0], 0, 1e-3);
    EXPECT_NEAR(along[1], 0, 1e-3);
    EXPECT_NEAR(along[2], perspectiveCamera.focus, 1e-3);
    EXPECT_NEAR(perspectiveCamera.focus, std::sqrt(2.0) * std::sqrt(5.0) * 1.1, 1e-9);
    // The square now covers the middle of the picture, which showed none of it before.
    const QImage framed = picture();
    const QRgb background = far.pixel(0, 0);
    EXPECT_EQ(far.pixel(ClientSize / 2, ClientSize / 2), background);
    EXPECT_NE(framed.pixel(ClientSize / 2, ClientSize / 2), background);
    // An empty scene frames as the set-up.
    newScene();
    framePerspectiveView(perspectiveView);
    resetPerspectiveView(perspectiveView);
    const Matrix initial = camera();
    framePerspectiveView(perspectiveView);
    EXPECT_TRUE(sameMatrix(camera(), initial));
}

} // namespace
