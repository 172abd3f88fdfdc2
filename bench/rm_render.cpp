// The perspective view's frame: Clear, the background fill, Render and Update on a
// 250 x 250 back buffer, with the view's camera and three lights. Two scenes: the capacity
// mesh (a sphere of radius 7 made of 32,000 faces of four corners, the 400 at the poles
// repeating the pole vertex) and the 392-triangle grid. Targets: 4 ms and 0.3 ms.
#include "platform/ddraw.h"
#include "rm/d3drm.h"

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

constexpr auto radians = degreesToRadians;

void rotateBy(IDirect3DRMFrame* frame, int ax, int ay, int az) {
    frame->AddRotation(D3DRMCOMBINE_AFTER, 1, 0, 0, radians(ax));
    frame->AddRotation(D3DRMCOMBINE_AFTER, 0, 1, 0, radians(ay));
    frame->AddRotation(D3DRMCOMBINE_AFTER, 0, 0, 1, radians(az));
}

std::uint32_t mix(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

void addFace(IDirect3DRMMeshBuilder* mesh, const int* corners, int count, D3DVECTOR normal,
             D3DVECTOR colour) {
    const int n = mesh->AddNormal(normal.x, normal.y, normal.z);
    IDirect3DRMFace* face = nullptr;
    mesh->CreateFace(&face);
    for (int k = 0; k < count; ++k)
        face->AddVertexAndNormalIndexed(static_cast<DWORD>(corners[k]), static_cast<DWORD>(n));
    face->SetColorRGB(colour.x, colour.y, colour.z);
    mesh->AddFace(face);
    face->Release();
}

D3DVECTOR hashedColour(int index) {
    const std::uint32_t h = mix(static_cast<std::uint32_t>(index));
    return {(64 + (h & 255) % 192) / 255.0f, (64 + ((h >> 8) & 255) % 192) / 255.0f,
            (64 + ((h >> 16) & 255) % 192) / 255.0f};
}

// Corners run clockwise seen from outside the sphere.
void buildSphere(IDirect3DRMMeshBuilder* mesh) {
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
    mesh->AddVertex(0, radius, 0);
    for (int ring = 1; ring < rings; ++ring) {
        const double polar = std::numbers::pi * ring / rings;
        for (int segment = 0; segment < segments; ++segment) {
            const double around = 2 * std::numbers::pi * segment / segments;
            mesh->AddVertex(static_cast<float>(radius * std::sin(polar) * std::cos(around)),
                            static_cast<float>(radius * std::cos(polar)),
                            static_cast<float>(radius * std::sin(polar) * std::sin(around)));
        }
    }
    mesh->AddVertex(0, -radius, 0);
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

// 15 x 15 vertices one unit apart in y = 0, each cell split into two triangles, in a
// checkerboard of two colours; corners clockwise seen from above.
void buildGrid(IDirect3DRMMeshBuilder* mesh) {
    for (int row = 0; row < 15; ++row)
        for (int column = 0; column < 15; ++column)
            mesh->AddVertex(static_cast<float>(column - 7), 0, static_cast<float>(row - 7));
    for (int row = 0; row < 14; ++row)
        for (int column = 0; column < 14; ++column) {
            const int a = row * 15 + column;
            const D3DVECTOR colour = (row + column) % 2 == 0
                                         ? D3DVECTOR{200 / 255.0f, 200 / 255.0f, 200 / 255.0f}
                                         : D3DVECTOR{60 / 255.0f, 90 / 255.0f, 180 / 255.0f};
            const int first[3] = {a, a + 15, a + 16};
            const int second[3] = {a, a + 16, a + 1};
            addFace(mesh, first, 3, {0, 1, 0}, colour);
            addFace(mesh, second, 3, {0, 1, 0}, colour);
        }
}

struct PerspectiveView {
    explicit PerspectiveView(int depth, void (*build)(IDirect3DRMMeshBuilder*)) {
        platform::setOffscreenBitsPerPixel(depth);
        platform::DirectDrawCreate(nullptr, &draw, nullptr);
        draw->SetCooperativeLevel(nullptr, platform::DDSCL_NORMAL);
        platform::DDSURFACEDESC description;
        description.dwSize = sizeof description;
        description.dwFlags = platform::DDSD_CAPS | platform::DDSD_WIDTH | platform::DDSD_HEIGHT;
        description.dwWidth = 250;
        description.dwHeight = 250;
        description.ddsCaps.dwCaps = platform::DDSCAPS_OFFSCREENPLAIN;
        draw->CreateSurface(&description, &surface, nullptr);

        Direct3DRMCreate(&engine);
        engine->CreateFrame(nullptr, &root);
        root->SetSceneBackground(D3DRMCreateColorRGBA(0, 0, 0, 255));
        IDirect3DRMFrame* world = nullptr;
        engine->CreateFrame(root, &world);
        engine->CreateFrame(world, &meshFrame);
        world->Release();
        const std::size_t before = mallinfo2().uordblks;
        engine->CreateMeshBuilder(&mesh);
        build(mesh);
        meshBytes = static_cast<double>(mallinfo2().uordblks - before);
        meshFrame->AddVisual(mesh);

        engine->CreateDeviceFromSurface(nullptr, draw, surface, &device);
        device->SetQuality(D3DRMRENDER_FLAT);
        engine->CreateFrame(root, &camera);
        rotateBy(camera, 45, -45, 0);
        camera->AddTranslation(D3DRMCOMBINE_AFTER, 10, 10, -10);
        engine->CreateViewport(device, camera, 0, 0, 250, 250, &viewport);
        addLight(D3DRMLIGHT_AMBIENT, 0.1f, 0, {0, 0, 0});
        addLight(D3DRMLIGHT_DIRECTIONAL, 0.5f, 45, {0, 1, -5});
        addLight(D3DRMLIGHT_SPOT, 1, 0, {0, 10, -10});
    }

    void addLight(D3DRMLIGHTTYPE type, float level, int turnX, D3DVECTOR place) {
        IDirect3DRMLight* light = nullptr;
        engine->CreateLightRGB(type, level, level, level, &light);
        IDirect3DRMFrame* carrier = nullptr;
        engine->CreateFrame(root, &carrier);
        rotateBy(carrier, turnX, 0, 0);
        carrier->AddTranslation(D3DRMCOMBINE_AFTER, place.x, place.y, place.z);
        carrier->AddLight(light);
        carrier->Release();
        light->Release();
    }

    void frame() {
        viewport->Clear();
        platform::DDBLTFX fill;
        fill.dwSize = sizeof fill;
        fill.dwFillColor = surface->bitsPerPixel() == 16 ? 0x0020u : 0x050505u;
        surface->Blt(nullptr, nullptr, nullptr, platform::DDBLT_COLORFILL, &fill);
        viewport->Render(root);
        device->Update();
    }

    ~PerspectiveView() {
        viewport->Release();
        camera->Release();
        device->Release();
        mesh->Release();
        meshFrame->Release();
        root->Release();
        engine->Release();
        surface->Release();
        draw->Release();
        platform::setOffscreenBitsPerPixel(24);
    }

    platform::IDirectDraw* draw = nullptr;
    platform::IDirectDrawSurface* surface = nullptr;
    IDirect3DRM* engine = nullptr;
    IDirect3DRMFrame* root = nullptr;
    IDirect3DRMFrame* meshFrame = nullptr;
    IDirect3DRMFrame* camera = nullptr;
    IDirect3DRMMeshBuilder* mesh = nullptr;
    IDirect3DRMDevice* device = nullptr;
    IDirect3DRMViewport* viewport = nullptr;
    double meshBytes = 0;
};

void run(benchmark::State& state, void (*build)(IDirect3DRMMeshBuilder*)) {
    PerspectiveView view(static_cast<int>(state.range(0)), build);
    view.frame(); // the renderer's working memory grows once, on the first frame
    const long before = allocations.load();
    for (auto _ : state)
        view.frame();
    state.counters["mesh_MB"] = view.meshBytes / (1024 * 1024);
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
}

void BM_CapacitySphere(benchmark::State& state) {
    run(state, buildSphere);
}
void BM_Grid(benchmark::State& state) {
    run(state, buildGrid);
}

BENCHMARK(BM_CapacitySphere)->Arg(16)->Arg(24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Grid)->Arg(16)->Arg(24)->Unit(benchmark::kMicrosecond);

} // namespace
