// The machine's dependent-load latency: how long one load takes when its address comes from
// the load before it, so that nothing overlaps. A chase through 64 MB of pointers (far more
// than any cache) that form one random cycle (Sattolo's shuffle: every element is visited
// once per lap, and the hardware cannot guess the next one). Pages are the system's usual
// ones, so the figure includes the address translation misses a program of this size meets.
// Reported as ns_per_load; a 64 KB chase beside it, which stays in the first-level cache,
// shows the floor.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

namespace {

// Loads in one iteration: enough that the loop's own cost does not show.
constexpr int LoadsPerIteration = 4096;

// `bytes` of pointers, each to the next element of one cycle through all of them.
std::vector<void*> randomCycle(std::size_t bytes) {
    const std::size_t count = bytes / sizeof(void*);
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Sattolo: j strictly below i, so the permutation is a single cycle.
    std::mt19937_64 random(20261222);
    for (std::size_t i = count - 1; i > 0; --i) {
        std::uniform_int_distribution<std::size_t> below(0, i - 1);
        std::swap(order[i], order[below(random)]);
    }
    std::vector<void*> cells(count);
    for (std::size_t i = 0; i < count; ++i)
        cells[i] = &cells[order[i]];
    return cells;
}

void BM_DependentLoad(benchmark::State& state) {
    std::vector<void*> cells = randomCycle(static_cast<std::size_t>(state.range(0)));
    void* at = cells.data();
    // Timed here as well, so that the counter is a plain number of nanoseconds.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (int k = 0; k < LoadsPerIteration; ++k)
            at = *static_cast<void**>(at);
        benchmark::DoNotOptimize(at);
    }
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    const double loads = static_cast<double>(state.iterations()) * LoadsPerIteration;
    state.counters["ns_per_load"] = spent.count() / loads;
    state.counters["MB"] = static_cast<double>(state.range(0)) / (1024 * 1024);
}

} // namespace

BENCHMARK(BM_DependentLoad)->Arg(64 << 10)->Arg(64 << 20)->Unit(benchmark::kMicrosecond);
