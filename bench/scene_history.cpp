// The history at capacity: each editing operation plain and recorded as a step, in the
// same run, so that what recording adds can be read off side by side; and the time of
// undoing and redoing the largest steps.
#include "scene_capacity.h"

#include "scene/history.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace {

// Expects an empty vertex selection, since a toggle would drop a vertex already in it. The indices
// 0, 31, 62 up to 30,969 are distinct, so 1,000 vertices end up selected.
void selectEvery31st() {
    for (int i = 0; i < 1000; ++i)
        toggleVertexSelection(i * 31);
}

// Both variants call the operation through the same function pointer, so they differ only by
// beginStep and finishStep. The operation takes no arguments and cannot capture any, which is why
// callers pass plain functions or a lambda without captures.
template <bool recorded>
void run(StepName name, void (*operation)()) {
    if (recorded)
        beginStep(name);
    operation();
    if (recorded)
        finishStep();
}

template <bool recorded>
void MoveOf1000Vertices(benchmark::State& state) {
    buildCapacityScene();
    // Clearing comes after the build, so the timed steps start from an empty history. Here the
    // recorded steps pile up from one iteration to the next, unlike in the flip and invert
    // benchmarks below.
    clearHistory();
    selectEvery31st();
    for (auto _ : state)
        run<recorded>(StepName::Move, [] { moveSelection(0.001, -0.001, 0.0005); });
    // The history outlives the benchmark, so it is emptied for the next one.
    clearHistory();
}
BENCHMARK(MoveOf1000Vertices<false>)->Unit(benchmark::kMillisecond);
BENCHMARK(MoveOf1000Vertices<true>)->Unit(benchmark::kMillisecond);

// One mouse move of a drag: the drag's step stays open from press to release.
template <bool recorded>
void DragStepOf1000Vertices(benchmark::State& state) {
    buildCapacityScene();
    clearHistory();
    selectEvery31st();
    // The step is opened once, before the loop, so an iteration times a move added to an open step
    // and not the opening itself.
    if (recorded)
        beginStep(StepName::Move);
    for (auto _ : state)
        moveSelection(0.001, -0.001, 0.0005);
    // Closing the step lies outside the timed loop, so its cost does not show in the figures.
    finishStep();
    clearHistory();
}
BENCHMARK(DragStepOf1000Vertices<false>)->Unit(benchmark::kMillisecond);
BENCHMARK(DragStepOf1000Vertices<true>)->Unit(benchmark::kMillisecond);

template <bool recorded>
void DeleteHalfOfTheFaces(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // Drops the step of the iteration before while the timer is stopped, so neither its
        // release nor the rebuilding is counted.
        clearHistory();
        buildCapacityScene();
        // The scene the deletion runs on, before its faces are halved.
        state.counters["vertices"] = VertexTable.count;
        state.counters["faces"] = FaceTable.count;
        for (int i = 0; i < MaxFaces; i += 2)
            selectFace(i);
        state.ResumeTiming();
        run<recorded>(StepName::Delete, deleteSelectedFaces);
    }
    clearHistory();
}
BENCHMARK(DeleteHalfOfTheFaces<false>)->Unit(benchmark::kMillisecond);
BENCHMARK(DeleteHalfOfTheFaces<true>)->Unit(benchmark::kMillisecond);

template <bool recorded>
void FlipAllFaces(benchmark::State& state) {
    buildCapacityScene();
    clearHistory();
    for (int i = 0; i < MaxFaces; ++i)
        selectFace(i);
    // Clearing inside the loop keeps at most one step in the history, so the cost of recording
    // does not depend on how many iterations have run.
    for (auto _ : state) {
        run<recorded>(StepName::Flip, flipSelectedFaces);
        state.PauseTiming();
        clearHistory();
        state.ResumeTiming();
    }
}
BENCHMARK(FlipAllFaces<false>)->Unit(benchmark::kMillisecond);
BENCHMARK(FlipAllFaces<true>)->Unit(benchmark::kMillisecond);

template <bool recorded>
void InvertHalfTheScene(benchmark::State& state) {
    buildCapacityScene();
    clearHistory();
    for (int i = 0; i < MaxVertices; i += 2)
        toggleVertexSelection(i);
    for (int i = 0; i < MaxFaces; i += 2)
        selectFace(i);
    // Inverting swaps the even entries for the odd ones, 16,000 of each table either way, so the
    // iterations are alike although the selection is not restored.
    for (auto _ : state) {
        run<recorded>(StepName::Invert, invertSelection);
        state.PauseTiming();
        clearHistory();
        state.ResumeTiming();
    }
}
BENCHMARK(InvertHalfTheScene<false>)->Unit(benchmark::kMillisecond);
BENCHMARK(InvertHalfTheScene<true>)->Unit(benchmark::kMillisecond);

// A fence around every vertex: each one toggled into the selection in table order.
void fenceAll() {
    // Built on the first call and kept, so later calls time the toggling alone. It is static
    // because run takes a function without arguments, which leaves no way to pass the list in.
    static const std::vector<int> all = [] {
        std::vector<int> indices(MaxVertices);
        for (int i = 0; i < MaxVertices; ++i)
            indices[static_cast<std::size_t>(i)] = i;
        return indices;
    }();
    toggleVertexSelections(all);
}

template <bool recorded>
void FenceAllVertices(benchmark::State& state) {
    buildCapacityScene();
    clearHistory();
    for (auto _ : state) {
        state.PauseTiming();
        // With all vertices still selected the same fence would empty the selection, so it is
        // cleared before each timed run.
        clearVertexSelection();
        clearHistory();
        state.ResumeTiming();
        run<recorded>(StepName::Fence, fenceAll);
    }
}
BENCHMARK(FenceAllVertices<false>)->Unit(benchmark::kMillisecond);
BENCHMARK(FenceAllVertices<true>)->Unit(benchmark::kMillisecond);

// The capacity scene with room for one grid: 225 vertices and 392 faces fewer.
void buildSceneWithRoomForAGrid() {
    buildRetainedScene();
    newScene();
    // Makes 31,775 vertices in rows of 200: vertex 405 gets x = 5 and z = 2. The height takes one
    // of 13 values from 0 to 0.12. The largest product, 31,774 * 7919, is about 252 million and
    // fits an int.
    for (int i = 0; i < MaxVertices - 225; ++i)
        appendVertex(i % 200, (i * 7919) % 13 * 0.01, i / 200);
    // Makes 31,608 faces. The offsets 200 and 400 reach one and two rows further on, and the
    // remainder wraps the last faces to the start: for face 31,607, offset 401 gives 32,008 -
    // 31,775 = 233. The eight offsets differ and are below the vertex count, so a face has no
    // corner twice.
    for (int i = 0; i < MaxFaces - 392; ++i) {
        const auto at = [i](int offset) { return (i + offset) % (MaxVertices - 225); };
        const std::array corners{at(0), at(1), at(201), at(200), at(2), at(202), at(400), at(401)};
        setVertexSelectionList(corners);
        createFaceFromSelection();
    }
    clearVertexSelection();
    clearHistory();
}

// Each iteration builds its scene anew, so a few iterations only.
template <bool recorded>
void GridBesideTheCapacityScene(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // One grid uses up the room, so a second one needs a fresh scene.
        buildSceneWithRoomForAGrid();
        state.ResumeTiming();
        run<recorded>(StepName::Grid, generateGrid);
    }
    clearHistory();
}
BENCHMARK(GridBesideTheCapacityScene<false>)->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(GridBesideTheCapacityScene<true>)->Iterations(40)->Unit(benchmark::kMillisecond);

// Undo, then redo, of one recorded step of each of the largest kinds, timed apart.
void undoAndRedo(benchmark::State& state, bool timeUndo) {
    // Expects one finished step in the history, not yet undone. Undo followed by redo brings the
    // scene back to where the iteration began, so the same step serves all iterations. To time the
    // undo, the timer stops after it and starts again after the redo; to time the redo, it stops
    // before the undo and starts again in between.
    for (auto _ : state) {
        if (!timeUndo)
            state.PauseTiming();
        undoStep();
        if (timeUndo)
            state.PauseTiming();
        else
            state.ResumeTiming();
        redoStep();
        if (timeUndo)
            state.ResumeTiming();
    }
    clearHistory();
}

void UndoRedoDragOf1000Vertices(benchmark::State& state) {
    buildCapacityScene();
    clearHistory();
    selectEvery31st();
    beginStep(StepName::Move);
    // Twenty moves inside one open step make a single entry, so one undoStep covers the whole
    // drag.
    for (int k = 0; k < 20; ++k)
        moveSelection(0.01, 0.02, -0.01);
    finishStep();
    undoAndRedo(state, state.range(0) != 0);
}
// The argument 1 times the undo, 0 the redo; the other pairs of arguments below mean the same.
BENCHMARK(UndoRedoDragOf1000Vertices)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond);

void UndoRedoDeleteOf16000Faces(benchmark::State& state) {
    buildCapacityScene();
    clearHistory();
    for (int i = 0; i < MaxFaces; i += 2)
        selectFace(i);
    run<true>(StepName::Delete, deleteSelectedFaces);
    undoAndRedo(state, state.range(0) != 0);
}
BENCHMARK(UndoRedoDeleteOf16000Faces)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond);

void UndoRedoGrid(benchmark::State& state) {
    // This builder also empties the history, so the grid is the only step.
    buildSceneWithRoomForAGrid();
    run<true>(StepName::Grid, generateGrid);
    undoAndRedo(state, state.range(0) != 0);
}
BENCHMARK(UndoRedoGrid)->Arg(1)->Arg(0)->Iterations(60)->Unit(benchmark::kMillisecond);

void UndoRedoFenceOfAllVertices(benchmark::State& state) {
    buildCapacityScene();
    clearHistory();
    // The build leaves nothing selected, so this fence selects all 32,000 vertices.
    run<true>(StepName::Fence, fenceAll);
    undoAndRedo(state, state.range(0) != 0);
}
BENCHMARK(UndoRedoFenceOfAllVertices)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond);

void UndoRedoInvertSelection(benchmark::State& state) {
    buildCapacityScene();
    clearHistory();
    // These selections are made before the step begins, so only the inversion is recorded.
    for (int i = 0; i < MaxVertices; i += 2)
        toggleVertexSelection(i);
    for (int i = 0; i < MaxFaces; i += 2)
        selectFace(i);
    run<true>(StepName::Invert, invertSelection);
    undoAndRedo(state, state.range(0) != 0);
}
BENCHMARK(UndoRedoInvertSelection)->Arg(1)->Arg(0)->Iterations(60)->Unit(benchmark::kMillisecond);

void UndoRedoCreateVertex(benchmark::State& state) {
    // The full capacity scene has no free place for another vertex, hence the smaller one.
    buildSceneWithRoomForAGrid();
    beginStep(StepName::CreateVertex);
    appendVertex(1, 2, 3);
    finishStep();
    undoAndRedo(state, state.range(0) != 0);
}
BENCHMARK(UndoRedoCreateVertex)->Arg(1)->Arg(0)->Iterations(60)->Unit(benchmark::kMillisecond);

} // namespace
