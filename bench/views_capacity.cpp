// Speed of the orthographic views at capacity: 32,000 vertices and 32,000 faces of 8
// corners covering the view, each face a few pixels across, with 1,000 vertices and 100
// faces selected. Targets: drawOrthoView of the top or the front view at most 1 ms at
// either depth, pickFace over the mesh at most 0.15 ms, fenceSelect over the whole view
// at most 2 ms.
#include "scene/editing.h"
#include "scene/holders.h"
#include "scene/model.h"
#include "scene_capacity.h"
#include "views/geometry.h"
#include "views/interaction.h"
#include "views/picking.h"
#include "views/view_options.h"
#include "views/view_window.h"
#include "views/wireframe.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

void selectSome() {
    clearVertexSelection();
    clearFaceSelection();
    for (int i = 0; i < 1000; ++i)
        toggleVertexSelection(i * 31);
    for (int i = 0; i < 100; ++i)
        selectFace(i * 317);
}

void standardViews() {
    for (ViewId view = FirstView; view <= LastView; ++view) {
        viewPixelSize[static_cast<std::size_t>(view)] = StandardViewPixelSize;
        viewWorldExtent[static_cast<std::size_t>(view)] = StandardViewWorldExtent;
    }
}

void setMouse(int x, int y) {
    mouseToWorld(TopView, platform::MAKELPARAM(static_cast<platform::WORD>(x),
                                               static_cast<platform::WORD>(y)));
}

// The capacity scene with some of it selected, drawn at the depth in the view, both as
// the benchmark's arguments give them; returns the view.
ViewWindow& capacityViewAt(benchmark::State& state) {
    const auto shown = static_cast<ViewId>(state.range(0));
    const int depth = static_cast<int>(state.range(1));
    standardViews();
    buildCapacityScene();
    selectSome();
    desktopBitsPerPixel = depth;
    ViewWindow& view = viewWindow(shown);
    view.surface.createWithoutWindow(StandardViewPixelSize, StandardViewPixelSize, depth);
    return view;
}

// Arguments: the view and the depth. In the top view the faces are the grid's patches a few
// pixels across; in the front view the gently rolling grid is seen edge-on and all its
// faces fall on the few rows of its height.
void BM_DrawOrthoView(benchmark::State& state) {
    const auto shown = static_cast<ViewId>(state.range(0));
    const int depth = static_cast<int>(state.range(1));
    ViewWindow& view = capacityViewAt(state);
    RulerColour = platform::packPixel(100, 100, 100, depth);
    // Everything on: rulers, mouse axes in this view and a fence in progress.
    showRulers = 1;
    showMouseAxes = 1;
    lastView = shown;
    setMouse(140, 90);
    fenceActive = true;
    fenceAnchorX = 20;
    fenceAnchorY = 30;
    for (auto _ : state) {
        drawOrthoView(shown);
        benchmark::DoNotOptimize(view.surface.pixelValue(125, 125));
    }
    view.surface.releaseAll();
    fenceActive = false;
    state.counters["vertices"] = VertexTable.count;
    state.counters["faces"] = FaceTable.count;
}
BENCHMARK(BM_DrawOrthoView)
    ->Args({TopView, 16})
    ->Args({TopView, 24})
    ->Args({FrontView, 16})
    ->Args({FrontView, 24})
    ->Unit(benchmark::kMillisecond);

// The parts of BM_DrawOrthoView on their own, the surface locked throughout: the vertices
// projected and the face edges drawn (drawFaceEdges), or projected and their markers
// stamped (drawVertexMarkers). Arguments as BM_DrawOrthoView's.
template <void (*Part)(ViewId)>
void drawPart(benchmark::State& state) {
    const auto shown = static_cast<ViewId>(state.range(0));
    ViewWindow& view = capacityViewAt(state);
    view.clear(155, 155, 155);
    if (view.lock() == 0)
        state.SkipWithError("the surface did not lock");
    for (auto _ : state) {
        Part(shown);
        benchmark::ClobberMemory();
    }
    view.unlock();
    benchmark::DoNotOptimize(view.surface.pixelValue(125, 125));
    view.surface.releaseAll();
}
void BM_DrawFaceEdges(benchmark::State& state) {
    drawPart<drawFaceEdges>(state);
}
void BM_DrawVertexMarkers(benchmark::State& state) {
    drawPart<drawVertexMarkers>(state);
}
BENCHMARK(BM_DrawFaceEdges)
    ->Args({TopView, 16})
    ->Args({TopView, 24})
    ->Args({FrontView, 16})
    ->Args({FrontView, 24})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawVertexMarkers)
    ->Args({TopView, 16})
    ->Args({TopView, 24})
    ->Args({FrontView, 16})
    ->Args({FrontView, 24})
    ->Unit(benchmark::kMillisecond);

void BM_PickFace(benchmark::State& state) {
    standardViews();
    buildCapacityScene();
    selectSome();
    setMouse(125, 125);
    for (auto _ : state)
        benchmark::DoNotOptimize(pickFace(TopView));
}
BENCHMARK(BM_PickFace)->Unit(benchmark::kMillisecond);

void BM_PickVertex(benchmark::State& state) {
    standardViews();
    buildCapacityScene();
    selectSome();
    setMouse(125, 125);
    for (auto _ : state)
        benchmark::DoNotOptimize(pickVertex(TopView));
}
BENCHMARK(BM_PickVertex)->Unit(benchmark::kMillisecond);

// As the fence tool runs it: the selections are emptied when the fence starts.
void BM_FenceSelectWholeView(benchmark::State& state) {
    standardViews();
    buildCapacityScene();
    for (auto _ : state) {
        state.PauseTiming();
        clearVertexSelection();
        state.ResumeTiming();
        fenceSelect(0, 0, StandardViewPixelSize - 1, StandardViewPixelSize - 1, TopView);
    }
    state.counters["selected"] = VertexSelection.count;
}
BENCHMARK(BM_FenceSelectWholeView)->Unit(benchmark::kMillisecond);

} // namespace
