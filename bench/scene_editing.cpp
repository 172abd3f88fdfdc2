// Editing operations on the capacity scene.
#include "scene_capacity.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace {

void MoveSelectionOf1000Vertices(benchmark::State& state) {
    buildCapacityScene();
    // The indices run from 0 to 999 * 31 = 30,969, all different and below MaxVertices. The build
    // leaves the vertex selection empty, so these toggles select exactly 1,000 vertices spread
    // over the grid.
    for (int i = 0; i < 1000; ++i)
        toggleVertexSelection(i * 31);
    for (auto _ : state)
        moveSelection(0.001, -0.001, 0.0005);
}
BENCHMARK(MoveSelectionOf1000Vertices)->Unit(benchmark::kMillisecond);

void ToggleAllVerticesIntoTheSelection(benchmark::State& state) {
    buildCapacityScene();
    for (auto _ : state) {
        // A second toggle would take a vertex out again, so the selection is emptied, untimed,
        // before each pass.
        state.PauseTiming();
        clearVertexSelection();
        state.ResumeTiming();
        for (int i = 0; i < MaxVertices; ++i)
            toggleVertexSelection(i);
    }
}
BENCHMARK(ToggleAllVerticesIntoTheSelection)->Unit(benchmark::kMillisecond);

void InvertSelectionOfHalfTheScene(benchmark::State& state) {
    buildCapacityScene();
    for (int i = 0; i < MaxVertices; i += 2)
        toggleVertexSelection(i);
    for (int i = 0; i < MaxFaces; i += 2)
        selectFace(i);
    // The even entries are selected at first, 16,000 in each table. Inverting leaves the 16,000
    // odd ones, so the work keeps its size from one iteration to the next.
    for (auto _ : state)
        invertSelection();
}
BENCHMARK(InvertSelectionOfHalfTheScene)->Unit(benchmark::kMillisecond);

void DeleteHalfOfTheFaces(benchmark::State& state) {
    for (auto _ : state) {
        // Deletion uses up its input, so the scene is built anew for each iteration with the timer
        // stopped.
        state.PauseTiming();
        buildCapacityScene();
        // The scene the deletion runs on, before its faces are halved.
        state.counters["vertices"] = VertexTable.count;
        state.counters["faces"] = FaceTable.count;
        for (int i = 0; i < MaxFaces; i += 2)
            selectFace(i);
        state.ResumeTiming();
        deleteSelectedFaces();
    }
}
BENCHMARK(DeleteHalfOfTheFaces)->Unit(benchmark::kMillisecond);

// A flip selects the flipped faces again, so each iteration flips the same faces back.
void FlipAllFacesAtCapacity(benchmark::State& state) {
    buildCapacityScene();
    for (int i = 0; i < MaxFaces; ++i)
        selectFace(i);
    for (auto _ : state)
        flipSelectedFaces();
}
BENCHMARK(FlipAllFacesAtCapacity)->Unit(benchmark::kMillisecond);

void FlipOneFaceAtCapacity(benchmark::State& state) {
    buildCapacityScene();
    selectFace(MaxFaces / 2);
    for (auto _ : state)
        flipSelectedFaces();
}
BENCHMARK(FlipOneFaceAtCapacity)->Unit(benchmark::kMillisecond);

// The heap taken by the capacity scene, records and mesh builder together.
void CapacitySceneMemory(benchmark::State& state) {
    // Building and emptying the retained scene first keeps its fixed cost out of the difference
    // taken below.
    buildRetainedScene();
    newScene();
    malloc_trim(0);
    const auto before = mallinfo2();
    buildCapacityScene();
    const auto after = mallinfo2();
    // Large blocks may be mapped apart from the heap arena and are counted in hblkhd, so both
    // fields are summed.
    const double bytes =
        static_cast<double>((after.uordblks + after.hblkhd) - (before.uordblks + before.hblkhd));
    // The result is the counter; the loop is here only because the library needs one to run.
    for (auto _ : state)
        benchmark::DoNotOptimize(VertexTable.count);
    state.counters["heap_MiB"] = bytes / (1024.0 * 1024.0);
}
BENCHMARK(CapacitySceneMemory)->Iterations(1);

} // namespace
