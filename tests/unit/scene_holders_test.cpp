// The retained-mode holders of the scene and the redraw marks of the views.
#include "scene/editing.h"
#include "scene/holders.h"
#include "scene/model.h"
#include "support/scene_support.h"
#include "views/view_window.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using scene_test::resetScene;

// Where the frame's transform (relative to its parent) takes the point p.
std::array<float, 3> apply(const rm::D3DRMMATRIX4D& m, std::array<float, 3> p) {
    std::array<float, 3> out{};
    // Points are row vectors: each coordinate of p weights one row of the matrix and row 3 adds
    // the translation, so a frame only moved by (0, 0, 10) takes the origin to (0, 0, 10).
    for (int c = 0; c < 3; ++c)
        out[c] = p[0] * m.m[0][c] + p[1] * m.m[1][c] + p[2] * m.m[2][c] + m.m[3][c];
    return out;
}

// The tolerance is for rounding: in float the cosine of 90 degrees may come out as a tiny number
// instead of zero.
void expectNear(std::array<float, 3> actual, std::array<float, 3> expected) {
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(actual[c], expected[c], 1e-5) << "component " << c;
}

TEST(RetainedScene, IsBuiltOnceInStartUpOrder) {
    resetScene();
    ASSERT_NE(sceneRoot.rm, nullptr);
    ASSERT_NE(sceneRoot.root.frame, nullptr);
    EXPECT_EQ(sceneRoot.root.frame->GetSceneBackground(), rm::D3DRMCreateColorRGBA(0, 0, 0, 255));
    EXPECT_EQ(worldFrame.frame->parent(), sceneRoot.root.frame);
    EXPECT_EQ(meshFrame.frame->parent(), worldFrame.frame);
    EXPECT_EQ(&meshFrame, &frameTable[0]);
    rm::IDirect3DRMFrame* const world = worldFrame.frame;
    // A second call still answers 1 but must keep the frames it finds, so the world frame has to
    // have the same address as before.
    EXPECT_EQ(buildRetainedScene(), 1);
    EXPECT_EQ(worldFrame.frame, world);
}

TEST(FrameHolder, TurnsAboutTheParentsFixedAxes) {
    resetScene();
    struct TurnCase {
        std::array<int, 3> turn;
        std::array<float, 3> from;
        std::array<float, 3> to;
    };
    // The first three cases fix the sign of a quarter turn about each axis. The last one fixes the
    // order: with y first, +y would stay where it is and the x turn would then take it to +z, not
    // +x.
    const TurnCase cases[] = {
        {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
        // x first, then y about the parent's y: +y goes to +z and then to +x.
        {{90, 90, 0}, {0, 1, 0}, {1, 0, 0}},
    };
    for (const TurnCase& c : cases) {
        ASSERT_EQ(meshFrame.setRotation(c.turn[0], c.turn[1], c.turn[2]), 1);
        expectNear(apply(meshFrame.frame->transform(), c.from), c.to);
        // rotateBy adds to the turn already there, so the frame goes back to zero first. Otherwise
        // the first case would turn 180 degrees and take +z to -z.
        ASSERT_EQ(meshFrame.setRotation(0, 0, 0), 1);
        ASSERT_EQ(meshFrame.rotateBy(c.turn[0], c.turn[1], c.turn[2]), 1);
        expectNear(apply(meshFrame.frame->transform(), c.from), c.to);
    }
}

TEST(FrameHolder, SetRotationReplacesTurnsAndTranslations) {
    resetScene();
    meshFrame.translateBy(0, 10, 0);
    meshFrame.rotateBy(5, 17, 33);
    meshFrame.rotateBy(0, 5, 0);
    meshFrame.setRotation(0, 0, 0);
    expectNear(apply(meshFrame.frame->transform(), {1, 2, 3}), {1, 2, 3});
    // A turn after a translation turns the translation too.
    meshFrame.translateBy(0, 0, 10);
    // The translation has put the origin at (0, 0, 10), and a quarter turn about y takes +z to +x,
    // hence (10, 0, 0). Turning only the axes would leave it at (0, 0, 10).
    meshFrame.rotateBy(0, 90, 0);
    expectNear(apply(meshFrame.frame->transform(), {0, 0, 0}), {10, 0, 0});
    meshFrame.setRotation(0, 0, 0);
}

TEST(FrameHolder, ANewFrameTakesTheOldOneOutOfTheScene) {
    resetScene();
    FrameHolder camera;
    ASSERT_EQ(camera.createFrame(sceneRoot, sceneRoot.root), 1);
    rm::IDirect3DRMFrame* old = camera.frame;
    // The extra reference keeps the old frame alive once the holder has let go, so its parent can
    // still be read. Release giving 0 then shows that this was the last reference.
    old->AddRef();
    ASSERT_EQ(camera.createFrame(sceneRoot, sceneRoot.root), 1);
    EXPECT_EQ(old->parent(), nullptr);
    EXPECT_EQ(old->Release(), 0u);
    EXPECT_EQ(camera.frame->parent(), sceneRoot.root.frame);
}

TEST(LightHolder, HangsItsLightOnACarrierUnderTheRoot) {
    resetScene();
    LightHolder light;
    ASSERT_EQ(light.createLight(sceneRoot, LightSpot, 1, 0.5f, 0), 1);
    EXPECT_EQ(light.light->GetType(), rm::D3DRMLIGHT_SPOT);
    EXPECT_EQ(light.carrier.frame->parent(), sceneRoot.root.frame);
    light.releaseLight();
    EXPECT_EQ(light.light, nullptr);
    EXPECT_NE(light.carrier.frame, nullptr);
}

TEST(MeshHolder, ReleasingWithoutAMeshBuilderOnlyZeroesTheCounters) {
    MeshHolder holder;
    holder.faceCount = 4;
    holder.normalCount = 9;
    // The counters were set by hand, with no mesh builder behind them, so they must be zeroed on
    // the path where there is nothing to release.
    holder.releaseMeshBuilder();
    EXPECT_EQ(holder.meshBuilder, nullptr);
    EXPECT_EQ(holder.faceCount, 0);
    EXPECT_EQ(holder.normalCount, 0);
}

TEST(MeshHolder, ANewSceneGivesMeshFrameAFreshEmptyMeshBuilder) {
    resetScene();
    generateGrid();
    rm::IDirect3DRMMeshBuilder* old = sceneMeshHolder().meshBuilder;
    // Held here so that the count can be read after newScene: 0 on Release means that neither the
    // holder nor a frame kept the old builder.
    old->AddRef();
    newScene();
    EXPECT_EQ(old->Release(), 0u) << "the old mesh builder is still held (by meshFrame?)";
    EXPECT_EQ(sceneMeshHolder().meshBuilder->GetVertexCount(), 0);
    EXPECT_EQ(sceneMeshHolder().faceCount, 0);
}

TEST(RequestRedraw, MarksTheOrthographicViewsAndThePerspectiveOnlyForZero) {
    const std::array<ViewWindow*, 6> ortho{&topView,   &bottomView, &leftView,
                                           &rightView, &frontView,  &backView};
    for (const int argument : {0, 1, 2}) {
        // All marks are cleared in every round, or those left by argument 0 would hide a missing
        // one for 1 or 2.
        for (ViewWindow* view : ortho)
            view->needsRedraw = 0;
        perspectiveView.needsRedraw = 0;
        requestRedraw(argument);
        for (int id = 1; id <= 6; ++id)
            EXPECT_EQ(viewWindow(id).needsRedraw, 1) << "view " << id;
        EXPECT_EQ(perspectiveView.needsRedraw, argument == 0 ? 1 : 0);
    }
    // View ids start at 1, so the two ends of the range are checked against the views they must
    // name.
    EXPECT_EQ(&viewWindow(1), &topView);
    EXPECT_EQ(&viewWindow(6), &backView);
}

} // namespace
