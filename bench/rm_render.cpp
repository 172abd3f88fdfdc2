// The perspective view's frame: Clear, the background fill, Render and Update on a
// 250 x 250 back buffer, with the view's camera and three lights. Two scenes: the capacity
// mesh (a sphere of radius 7 made of 32,000 faces of four corners, the 400 at the poles
// repeating the pole vertex) and the grid of the stored picture (392 triangles), on the
// stage the render test draws (tests/support/rm_stage.h). Targets, on one thread: the
// capacity sphere in at most 0.8 ms and at least ten times as fast as Mesa's llvmpipe on one
// thread culling back faces, timed in the same run (bench/anchor/run-mesa-anchor.sh); the
// grid in 0.3 ms.
#include "rm/d3drm.h"
#include "support/rm_stage.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <numbers>

// Every allocation of the program is counted, to show that a frame makes none.
namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace {

using namespace rm;

std::uint32_t mix(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

void addFace(IDirect3DRMMeshBuilder& mesh, const int* corners, int count, D3DVECTOR normal,
             D3DVECTOR colour) {
    const int n = mesh.AddNormal(normal.x, normal.y, normal.z);
    IDirect3DRMFace* face = nullptr;
    mesh.CreateFace(&face);
    for (int k = 0; k < count; ++k)
        face->AddVertexAndNormalIndexed(static_cast<DWORD>(corners[k]), static_cast<DWORD>(n));
    face->SetColorRGB(colour.x, colour.y, colour.z);
    mesh.AddFace(face);
    face->Release();
}

D3DVECTOR hashedColour(int index) {
    const std::uint32_t h = mix(static_cast<std::uint32_t>(index));
    return {(64 + (h & 255) % 192) / 255.0f, (64 + ((h >> 8) & 255) % 192) / 255.0f,
            (64 + ((h >> 16) & 255) % 192) / 255.0f};
}

// Corners run clockwise seen from outside the sphere.
void buildSphere(IDirect3DRMMeshBuilder& mesh) {
    constexpr int segments = 200;
    constexpr int rings = 160;
    constexpr float radius = 7;
    const auto ringVertex = [](int ring, int segment) {
        if (ring == 0)
            return 0;
        if (ring == rings)
            return 1 + (rings - 1) * segments;
        return 1 + (ring - 1) * segments + segment % segments;
    };
    mesh.AddVertex(0, radius, 0);
    for (int ring = 1; ring < rings; ++ring) {
        const double polar = std::numbers::pi * ring / rings;
        for (int segment = 0; segment < segments; ++segment) {
            const double around = 2 * std::numbers::pi * segment / segments;
            mesh.AddVertex(static_cast<float>(radius * std::sin(polar) * std::cos(around)),
                           static_cast<float>(radius * std::cos(polar)),
                           static_cast<float>(radius * std::sin(polar) * std::sin(around)));
        }
    }
    mesh.AddVertex(0, -radius, 0);
    int index = 0;
    for (int ring = 0; ring < rings; ++ring)
        for (int segment = 0; segment < segments; ++segment, ++index) {
            const int corners[4] = {ringVertex(ring, segment), ringVertex(ring, segment + 1),
                                    ringVertex(ring + 1, segment + 1),
                                    ringVertex(ring + 1, segment)};
            const double polar = std::numbers::pi * (ring + 0.5) / rings;
            const double around = 2 * std::numbers::pi * (segment + 0.5) / segments;
            const D3DVECTOR normal{static_cast<float>(std::sin(polar) * std::cos(around)),
                                   static_cast<float>(std::cos(polar)),
                                   static_cast<float>(std::sin(polar) * std::sin(around))};
            addFace(mesh, corners, 4, normal, hashedColour(index));
        }
}

void run(benchmark::State& state, void (*build)(IDirect3DRMMeshBuilder&)) {
    rmtest::PerspectiveStage view(static_cast<int>(state.range(0)));
    if (!view.ready()) {
        state.SkipWithError("the engine could not be set up");
        return;
    }
    const std::size_t unused = mallinfo2().uordblks;
    build(*view.mesh);
    const double meshBytes = static_cast<double>(mallinfo2().uordblks - unused);
    view.frame(); // the renderer's working memory grows once, on the first frame
    const long before = allocations.load();
    for (auto _ : state)
        view.frame();
    state.counters["mesh_MB"] = meshBytes / (1024 * 1024);
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
}

void BM_CapacitySphere(benchmark::State& state) {
    run(state, buildSphere);
}
void BM_Grid(benchmark::State& state) {
    run(state, rmtest::buildGrid);
}

BENCHMARK(BM_CapacitySphere)->Arg(16)->Arg(24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Grid)->Arg(16)->Arg(24)->Unit(benchmark::kMicrosecond);

} // namespace
