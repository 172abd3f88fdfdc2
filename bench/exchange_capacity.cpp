// Import and export of a 32,000-quad closed mesh (a torus of 200 x 160 vertices, all of the
// capacity) in OBJ and binary PLY, from and to memory, then to and from a file.
#include "exchange/exchange.h"
#include "scene/editing.h"
#include "scene/holders.h"
#include "scene/model.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Gets its counts from the grid: 200 x 160 gives 32,000 vertices, and since both directions close
// on themselves there is one quad per vertex, also 32,000.
void buildCapacityTorus() {
    buildRetainedScene();
    newScene();
    constexpr int Around = 200;
    constexpr int Along = 160;
    for (int j = 0; j < Along; ++j)
        for (int i = 0; i < Around; ++i) {
            const double u = 2 * M_PI * i / Around;
            const double v = 2 * M_PI * j / Along;
            // The tube has radius 1 and its centre runs at distance 3 around the y axis, so i = 0,
            // j = 0 lands on (4, 0, 0). Appending i innermost fixes the numbering j * 200 + i that
            // the face loop counts on.
            appendVertex((3 + std::cos(v)) * std::cos(u), std::sin(v),
                         (3 + std::cos(v)) * std::sin(u));
        }
    // The remainders close both seams: the last quad (i = 199, j = 159) gets corners 31999, 31800,
    // 0 and 199, reusing the first row and column instead of needing duplicates.
    const auto at = [](int i, int j) { return (j % Along) * Around + (i % Around); };
    for (int j = 0; j < Along; ++j)
        for (int i = 0; i < Around; ++i) {
            const std::array corners{at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
            setVertexSelectionList(corners);
            createFaceFromSelection();
        }
    clearVertexSelection();
}

// The process number keeps two runs at the same time from writing each other's file.
std::string benchFile(const char* extension) {
    return (std::filesystem::temp_directory_path() /
            ("kavrel_bench_" + std::to_string(::getpid()) + extension))
        .string();
}

void exportTo(benchmark::State& state, exchange::Format format, const char* extension) {
    buildCapacityTorus();
    const std::string name = benchFile(extension);
    for (auto _ : state)
        if (!exchange::exportMeshFile(name, format, false, nullptr))
            state.SkipWithError("export failed");
    // Read after the loop, while the file of the last export still exists; each round writes to
    // the same name.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(name));
    std::filesystem::remove(name);
    // Removing a path that does not exist is no error, so this also serves when no material file
    // was written.
    std::filesystem::remove(exchange::materialPathFor(name));
}

void importFrom(benchmark::State& state, exchange::Format format, const char* extension) {
    buildCapacityTorus();
    const std::string name = benchFile(extension);
    exchange::exportMeshFile(name, format, false, nullptr);
    for (auto _ : state) {
        // Emptying the scene stays out of the measured time, and it makes the face count below
        // that of the last import alone.
        state.PauseTiming();
        newScene();
        state.ResumeTiming();
        if (!exchange::importMeshFile(name, format, false, nullptr, nullptr))
            state.SkipWithError("import failed");
    }
    if (FaceTable.count != MaxFaces)
        state.SkipWithError("not every face came back");
    std::filesystem::remove(name);
    std::filesystem::remove(exchange::materialPathFor(name));
}

void ExportObj(benchmark::State& state) {
    exportTo(state, exchange::Format::obj, ".obj");
}
void ImportObj(benchmark::State& state) {
    importFrom(state, exchange::Format::obj, ".obj");
}
void ExportPly(benchmark::State& state) {
    exportTo(state, exchange::Format::ply, ".ply");
}
void ImportPly(benchmark::State& state) {
    importFrom(state, exchange::Format::ply, ".ply");
}
void ExportGlb(benchmark::State& state) {
    exportTo(state, exchange::Format::glb, ".glb");
}
BENCHMARK(ExportObj)->Unit(benchmark::kMillisecond);
BENCHMARK(ImportObj)->Unit(benchmark::kMillisecond);
BENCHMARK(ExportPly)->Unit(benchmark::kMillisecond);
BENCHMARK(ImportPly)->Unit(benchmark::kMillisecond);
BENCHMARK(ExportGlb)->Unit(benchmark::kMillisecond);

} // namespace
