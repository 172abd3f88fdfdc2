// Saving and loading the capacity scene (about 2 MB).
#include "scene/scene_file.h"
#include "scene/model.h"
#include "scene_capacity.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// The process id in the name keeps benchmark runs going on at the same time from using one
// another's file.
std::string benchFile() {
    return (std::filesystem::temp_directory_path() /
            ("kavrel_bench_" + std::to_string(::getpid()) + ".KVL"))
        .string();
}

void SaveCapacityScene(benchmark::State& state) {
    buildCapacityScene();
    const std::string name = benchFile();
    for (auto _ : state)
        if (writeSceneFile(name.c_str()) != 1)
            state.SkipWithError("save failed");
    // The size has to be read before the file is removed.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(name));
    std::filesystem::remove(name);
}
BENCHMARK(SaveCapacityScene)->Unit(benchmark::kMillisecond);

void LoadCapacityScene(benchmark::State& state) {
    buildCapacityScene();
    const std::string name = benchFile();
    // The file is written once, before the loop, so only reading is timed.
    writeSceneFile(name.c_str());
    for (auto _ : state)
        if (readSceneFile(name.c_str()) != 1)
            state.SkipWithError("load failed");
    // Read after the loop, these counts describe the scene as loaded: 32,000 of each after a good
    // load.
    state.counters["vertices"] = VertexTable.count;
    state.counters["faces"] = FaceTable.count;
    std::filesystem::remove(name);
}
BENCHMARK(LoadCapacityScene)->Unit(benchmark::kMillisecond);

} // namespace
