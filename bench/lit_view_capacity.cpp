// The perspective view's drawing at capacity, as the editor's redraw pass does it on its
// drawing thread: clear(5, 5, 5) and renderScene of the view opened on its 250 x 250 client
// area, with the view's own camera and lights (setUpPerspectiveView), over the capacity
// scene (scene_capacity.h: 32,000 overlapping faces of 8 corners, some 192,000 triangles
// filling the view). The drag step at capacity waits for this drawing while the other
// views are drawn beside it; for that step to stay within 4 ms the target here is at most
// 2.5 ms at either depth, on one thread.
#include "scene/editing.h"
#include "scene/holders.h"
#include "scene/model.h"
#include "scene_capacity.h"
#include "views/view_window.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int ClientSize = 250;

// The capacity scene built and the perspective view opened on it without a window at
// `depth` bits, set up as the editor sets it up; false, the benchmark skipped, when the
// view could not be opened.
bool openOnCapacityScene(benchmark::State& state, int depth) {
    buildCapacityScene();
    if (perspectiveView.openWithoutWindow(sceneRoot, ClientSize, ClientSize, depth) != 1) {
        state.SkipWithError("the view could not be opened");
        return false;
    }
    setUpPerspectiveView(perspectiveView, sceneRoot, spotLight);
    return true;
}

// The view closed and the scene emptied for the next benchmark.
void closeAndEmptyTheScene() {
    perspectiveView.close();
    // Without its window the view leaves the spot light to its set-up's caller.
    spotLight.releaseLight();
    sceneRoot.root.frame->DeleteChild(spotLight.carrier.frame);
    spotLight.carrier.releaseFrame();
    newScene();
}

// Argument: the depth, 16 or 24.
void BM_LitViewAtCapacity(benchmark::State& state) {
    const int depth = static_cast<int>(state.range(0));
    if (!openOnCapacityScene(state, depth))
        return;
    // The first drawing grows the engine's working memory and lights every face once.
    perspectiveView.clear(5, 5, 5);
    if (perspectiveView.renderScene() != 1)
        state.SkipWithError("the render failed");
    for (auto _ : state) {
        perspectiveView.clear(5, 5, 5);
        benchmark::DoNotOptimize(perspectiveView.renderScene());
    }
    state.counters["vertices"] = VertexTable.count;
    state.counters["faces"] = FaceTable.count;
    closeAndEmptyTheScene();
}

BENCHMARK(BM_LitViewAtCapacity)->Arg(16)->Arg(24)->Unit(benchmark::kMillisecond);

// The same drawing in its two phases as the redraw pass runs them on several threads, here
// on one: clear(5, 5, 5) and PrepareBands, then, for a second argument above 0, that many
// bands of rows one after another. With 0 bands it is the part of the drawing that the
// bands cannot share out. Arguments: the depth, the number of bands.
void BM_LitViewInBandsAtCapacity(benchmark::State& state) {
    const int depth = static_cast<int>(state.range(0));
    const int bands = static_cast<int>(state.range(1));
    if (!openOnCapacityScene(state, depth))
        return;
    rm::IDirect3DRMViewport* viewport = perspectiveView.viewportPart.viewport;
    perspectiveView.clear(5, 5, 5);
    if (perspectiveView.renderScene() != 1)
        state.SkipWithError("the render failed");
    for (auto _ : state) {
        perspectiveView.clear(5, 5, 5);
        if (viewport->PrepareBands(sceneRoot.root.frame) != rm::D3DRM_OK) {
            state.SkipWithError("the preparation failed");
            break;
        }
        for (int band = 0; band < bands; ++band)
            viewport->RenderBand(ClientSize * band / bands, ClientSize * (band + 1) / bands);
        viewport->EndBands();
    }
    closeAndEmptyTheScene();
}

BENCHMARK(BM_LitViewInBandsAtCapacity)
    ->Args({16, 0})
    ->Args({16, 1})
    ->Args({16, 3})
    ->Args({24, 0})
    ->Args({24, 1})
    ->Args({24, 3})
    ->Unit(benchmark::kMillisecond);

// The drawing as the redraw pass runs it on one thread, over the last picture
// (redrawScene): with the second argument 0 the mesh turns
// by the spin's step (5 degrees about y) before each picture, so every face changes and the whole
// picture is drawn; with 1 the 1,000 vertices of the drag step's benchmark go back and forth by a
// hundredth along x, so only the areas of the faces around them are drawn again.
// Arguments: the depth, what changes.
void BM_LitViewRedrawAtCapacity(benchmark::State& state) {
    const int depth = static_cast<int>(state.range(0));
    const bool turning = state.range(1) == 0;
    if (!openOnCapacityScene(state, depth))
        return;
    for (int vertex = 16000; vertex < 17000; ++vertex)
        toggleVertexSelection(vertex);
    int step = 0;
    const auto picture = [&] { return perspectiveView.redrawScene(5, 5, 5) == 1; };
    if (!picture())
        state.SkipWithError("the preparation failed");
    for (auto _ : state) {
        if (turning)
            meshFrame.rotateBy(0, 5, 0);
        else
            moveSelection(step++ % 2 == 0 ? 0.01 : -0.01, 0, 0);
        if (!picture()) {
            state.SkipWithError("the preparation failed");
            break;
        }
    }
    clearVertexSelection();
    closeAndEmptyTheScene();
}

BENCHMARK(BM_LitViewRedrawAtCapacity)
    ->Args({16, 0})
    ->Args({16, 1})
    ->Args({24, 0})
    ->Args({24, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace
