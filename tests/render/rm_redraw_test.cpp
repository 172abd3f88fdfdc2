// Pictures drawn over the last one (PrepareRedrawBands), which draw again only where faces
// changed, against the same scene drawn whole on a second device with the same camera:
// Clear, the background over the whole back buffer and Render. The bytes must be the same
// after every change, over many pictures in a row (a depth left wrong shows in a later
// one), however the bands cut the rows and in whatever order they are drawn.
#include "platform/reference_counted.h"
#include "rm/d3drm.h"
#include "support/rm_stage.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace rm;

constexpr int Side = 40; // vertices a side of the rolling grid
// The viewport leaves a margin of the surface on every side, which must stay as filled.
constexpr DWORD Left = 7, Top = 11, Width = 231, Height = 217;

class Redraw : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        ASSERT_TRUE(stage.ready());
        buildRollingGrid();
        platform::DDSURFACEDESC description;
        description.dwSize = sizeof description;
        description.dwFlags = platform::DDSD_CAPS | platform::DDSD_WIDTH | platform::DDSD_HEIGHT;
        description.dwWidth = rmtest::PerspectiveStage::Size;
        description.dwHeight = rmtest::PerspectiveStage::Size;
        description.ddsCaps.dwCaps = platform::DDSCAPS_OFFSCREENPLAIN;
        ASSERT_TRUE(
            platform::SUCCEEDED(stage.draw->CreateSurface(&description, &wholeSurface, nullptr)));
        ASSERT_TRUE(platform::SUCCEEDED(stage.engine->CreateDeviceFromSurface(
            nullptr, stage.draw, wholeSurface, &wholeDevice)));
        ASSERT_TRUE(platform::SUCCEEDED(stage.engine->CreateViewport(
            stage.device, stage.camera, Left, Top, Width, Height, &kept)));
        ASSERT_TRUE(platform::SUCCEEDED(stage.engine->CreateViewport(
            wholeDevice, stage.camera, Left, Top, Width, Height, &whole)));
        background = GetParam() == 16 ? 0x0020u : 0x050505u;
    }
    void TearDown() override {
        platform::releaseAndClear(whole);
        platform::releaseAndClear(kept);
        platform::releaseAndClear(wholeDevice);
        platform::releaseAndClear(wholeSurface);
    }

    // Side x Side vertices over the 16 x 16 square about the origin, rolling in y; a face
    // of four corners in each cell, clockwise seen from above, its own normal (that of its
    // first three corners) and one of three colours.
    void buildRollingGrid() {
        IDirect3DRMMeshBuilder& mesh = *stage.mesh;
        for (int row = 0; row < Side; ++row)
            for (int column = 0; column < Side; ++column) {
                const float x = -8 + 16.0f * column / (Side - 1);
                const float z = -8 + 16.0f * row / (Side - 1);
                mesh.AddVertex(x, std::sin(x) * std::cos(z), z);
            }
        for (int row = 0; row + 1 < Side; ++row)
            for (int column = 0; column + 1 < Side; ++column) {
                const int a = row * Side + column;
                const int corners[4] = {a, a + Side, a + Side + 1, a + 1};
                const int normal = mesh.AddNormal(0, 1, 0);
                IDirect3DRMFace* face = nullptr;
                mesh.CreateFace(&face);
                for (const int corner : corners)
                    face->AddVertexAndNormalIndexed(static_cast<DWORD>(corner),
                                                    static_cast<DWORD>(normal));
                const float shade = 0.3f + 0.3f * static_cast<float>((row + 2 * column) % 3);
                face->SetColorRGB(shade, 0.8f, 1 - shade);
                mesh.AddFace(face);
                face->Release();
                normalOf(faceCount++);
            }
    }

    // Sets face `index`'s normal from its first three corners, as the editor does.
    void normalOf(int index) {
        IDirect3DRMMeshBuilder& mesh = *stage.mesh;
        IDirect3DRMFace& face = *mesh.face(index);
        const D3DVECTOR a = mesh.vertex(face.vertexIndex(0));
        const D3DVECTOR b = mesh.vertex(face.vertexIndex(1));
        const D3DVECTOR c = mesh.vertex(face.vertexIndex(2));
        const D3DVECTOR u{b.x - a.x, b.y - a.y, b.z - a.z};
        const D3DVECTOR v{c.x - a.x, c.y - a.y, c.z - a.z};
        D3DVECTOR n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
        const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        if (length > 0 && std::isfinite(length))
            n = {n.x / length, n.y / length, n.z / length};
        mesh.SetNormal(static_cast<DWORD>(face.normalIndex(0)), n.x, n.y, n.z);
    }

    // Moves vertex `index` by (dx, dy, dz) and sets the normals of the faces around it.
    void move(int index, float dx, float dy, float dz) {
        const D3DVECTOR at = stage.mesh->vertex(index);
        stage.mesh->SetVertex(static_cast<DWORD>(index), at.x + dx, at.y + dy, at.z + dz);
        const int row = index / Side;
        const int column = index % Side;
        for (int r = row - 1; r <= row; ++r)
            for (int c = column - 1; c <= column; ++c)
                if (r >= 0 && c >= 0 && r + 1 < Side && c + 1 < Side)
                    normalOf(r * (Side - 1) + c);
    }

    // The picture over the last one, in bands cutting the rows at `edges`, drawn in
    // `order` (indices of the bands; all of them by default); by the one call for a single
    // thread (Redraw) without edges.
    void redraw(const std::vector<int>& edges = {0, rmtest::PerspectiveStage::Size},
                std::vector<int> order = {}) {
        if (edges.empty()) {
            ASSERT_EQ(kept->Redraw(stage.root, background), D3DRM_OK);
            return;
        }
        ASSERT_EQ(kept->PrepareRedrawBands(stage.root, background), D3DRM_OK);
        if (order.empty())
            for (std::size_t band = 0; band + 1 < edges.size(); ++band)
                order.push_back(static_cast<int>(band));
        for (const int band : order)
            kept->RenderBand(edges[static_cast<std::size_t>(band)],
                             edges[static_cast<std::size_t>(band) + 1]);
        ASSERT_EQ(kept->EndBands(), D3DRM_OK);
    }

    // Whether the kept picture holds the bytes of the scene drawn whole now.
    ::testing::AssertionResult sameAsWhole() {
        if (platform::FAILED(whole->Clear()))
            return ::testing::AssertionFailure() << "Clear refused";
        platform::DDBLTFX fill;
        fill.dwSize = sizeof fill;
        fill.dwFillColor = background;
        wholeSurface->Blt(nullptr, nullptr, nullptr, platform::DDBLT_COLORFILL, &fill);
        if (platform::FAILED(whole->Render(stage.root)))
            return ::testing::AssertionFailure() << "Render refused";
        const platform::IDirectDrawSurface& mine = *stage.surface;
        const std::size_t length =
            static_cast<std::size_t>(mine.width()) * static_cast<std::size_t>(GetParam() / 8);
        for (int y = 0; y < mine.height(); ++y)
            for (std::size_t at = 0; at < length; ++at) {
                const auto offset = static_cast<std::size_t>(y) * mine.pitch() + at;
                if (mine.bits()[offset] != wholeSurface->bits()[offset])
                    return ::testing::AssertionFailure()
                           << "first different byte in row " << y << ", column "
                           << at / static_cast<std::size_t>(GetParam() / 8);
            }
        return ::testing::AssertionSuccess();
    }

    rmtest::PerspectiveStage stage{GetParam()};
    platform::IDirectDrawSurface* wholeSurface = nullptr;
    IDirect3DRMDevice* wholeDevice = nullptr;
    IDirect3DRMViewport* kept = nullptr;
    IDirect3DRMViewport* whole = nullptr;
    DWORD background = 0;
    int faceCount = 0;
};

struct Step {
    const char* name;
    std::function<void()> change;
    std::vector<int> edges;
};

// Each change of vertices' places and normals' directions, drawn over the picture before.
TEST_P(Redraw, VerticesAndNormalsChangedGiveTheWholePicture) {
    const int middle = Side * (Side / 2) + Side / 2;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Step> steps = {
        {"the first picture", [] {}, {0, 250}},
        {"nothing changed", [] {}, {0, 250}},
        {"one vertex nudged", [&] { move(middle, 0.05f, 0.1f, 0); }, {}},
        {"and back", [&] { move(middle, -0.05f, -0.1f, 0); }, {0, 100, 250}},
        {"a row of vertices raised",
         [&] {
             for (int column = 0; column < Side; ++column)
                 move(Side * 12 + column, 0, 0.4f, 0.02f);
         },
         {0, 37, 38, 150, 151, 250}},
        {"a column of vertices moved",
         [&] {
             for (int row = 0; row < Side; ++row)
                 move(Side * row + 25, 0.2f, 0, 0);
         },
         {0, 16, 32, 48, 250}},
        {"a vertex moved across the picture", [&] { move(middle + 3, 6, 0, -5); }, {}},
        {"a vertex moved behind the camera", [&] { move(middle - 4, 30, 30, -30); }, {0, 250}},
        {"and back in front", [&] { move(middle - 4, -30, -30, 30); }, {0, 120, 250}},
        {"a corner that is no point",
         [&] { stage.mesh->SetVertex(middle + Side, nan, 0, 0); },
         {0, 250}},
        {"and a point again",
         [&] { stage.mesh->SetVertex(middle + Side, 0.1f, 0.2f, 0.3f); },
         {0, 250}},
        {"a normal turned alone", [&] { stage.mesh->SetNormal(100, 0.6f, 0.8f, 0); }, {}},
        {"normals turned together",
         [&] {
             const int normals[] = {5, 6, 7, 300, 301, 900};
             stage.mesh->SetNormals(normals, std::size(normals), 0, 0, -1);
         },
         {0, 250}},
        {"a normal set to what it was",
         [&] { stage.mesh->SetNormal(100, 0.6f, 0.8f, 0); },
         {0, 250}},
        {"corners moved in every band",
         [&] {
             for (int k = 0; k < Side * Side; k += 37)
                 move(k, 0.03f, -0.05f, 0.04f);
         },
         {-3, 0, 1, 2, 60, 61, 200, 249, 260}},
    };
    for (const Step& step : steps) {
        step.change();
        redraw(step.edges);
        EXPECT_TRUE(sameAsWhole()) << step.name;
    }
}

// Only the areas of the faces that changed are drawn again: a byte written behind the
// engine's back (through bits(), which no count sees) far from the moved vertex stays, and
// every other byte is the whole picture's.
TEST_P(Redraw, ASmallChangeLeavesTheRestOfThePictureAlone) {
    redraw();
    const std::size_t marked = static_cast<std::size_t>(Top + 3) * stage.surface->pitch() +
                               (Left + 3) * static_cast<std::size_t>(GetParam() / 8);
    const platform::BYTE was = stage.surface->bits()[marked];
    stage.surface->bits()[marked] = static_cast<platform::BYTE>(was ^ 0x5A);
    move(Side * (Side / 2) + Side / 2, 0.05f, 0.1f, 0);
    redraw({0, 70, 250});
    EXPECT_EQ(stage.surface->bits()[marked], static_cast<platform::BYTE>(was ^ 0x5A));
    stage.surface->bits()[marked] = was;
    EXPECT_TRUE(sameAsWhole());
}

// Anything but vertices and normals changed, or the picture touched from outside: the next
// picture is drawn whole, never over what is no longer the last picture.
TEST_P(Redraw, AnyOtherChangeDrawsThePictureWhole) {
    const auto fillRed = [&] {
        platform::DDBLTFX fill;
        fill.dwSize = sizeof fill;
        fill.dwFillColor = GetParam() == 16 ? 0xF800u : 0xFF0000u;
        stage.surface->Blt(nullptr, nullptr, nullptr, platform::DDBLT_COLORFILL, &fill);
    };
    const std::vector<Step> steps = {
        {"a face's colour", [&] { stage.mesh->face(700)->SetColorRGB(1, 0, 0); }, {}},
        {"the camera turned",
         [&] { stage.camera->AddRotation(D3DRMCOMBINE_AFTER, 0, 1, 0, 0.05f); },
         {}},
        {"the mesh's frame moved",
         [&] { stage.meshFrame->AddTranslation(D3DRMCOMBINE_AFTER, 0.3f, 0, 0); },
         {}},
        {"the back buffer filled by someone else", fillRed, {}},
        {"the back buffer locked by someone else",
         [&] {
             platform::DDSURFACEDESC description;
             description.dwSize = sizeof description;
             stage.surface->Lock(nullptr, &description, 0, nullptr);
             std::memset(description.lpSurface, 0x77, 40 * 250);
             stage.surface->Unlock(description.lpSurface);
         },
         {}},
        {"the viewport cleared", [&] { kept->Clear(); }, {}},
        {"the viewport rendered with a vertex moved",
         [&] {
             fillRed();
             stage.mesh->SetVertex(50, 0, 3, 0);
             kept->Render(stage.root);
         },
         {}},
        {"a face added",
         [&] {
             IDirect3DRMFace* face = nullptr;
             stage.mesh->CreateFace(&face);
             for (const DWORD corner : {DWORD{0}, DWORD{Side + 5}, DWORD{10}})
                 face->AddVertexAndNormalIndexed(corner, 0);
             stage.mesh->AddFace(face);
             face->Release();
         },
         {}},
        {"a corner added to a face",
         [&] { stage.mesh->face(3)->AddVertexAndNormalIndexed(Side * 5, 3); },
         {}},
        {"the view's field",
         [&] {
             kept->SetField(0.6f);
             whole->SetField(0.6f);
         },
         {}},
    };
    bool inOneCall = false;
    for (const Step& step : steps) {
        redraw();
        ASSERT_TRUE(sameAsWhole()) << "before " << step.name;
        step.change();
        // In bands and in one call by turns.
        inOneCall = !inOneCall;
        if (inOneCall)
            redraw({});
        else
            redraw();
        EXPECT_TRUE(sameAsWhole()) << step.name << (inOneCall ? ", in one call" : ", in bands");
    }
    // Another background: every pixel left of the last picture is of the old one.
    redraw();
    background = GetParam() == 16 ? 0x0841u : 0x101010u;
    redraw();
    EXPECT_TRUE(sameAsWhole()) << "another background";
}

// A picture drawn whole by the one call is drawn over next, in bands or in one call: it
// kept every face's area as it drew them. Between the pictures the faces around one vertex
// move away and back, so that an area kept from the picture before would be the wrong one.
TEST_P(Redraw, APictureDrawnWholeInOneCallIsDrawnOverNext) {
    const int vertices[] = {Side * 20 + 20, Side * 10 + 29, Side * 29 + 10};
    for (int step = 0; step < 3; ++step) {
        redraw();
        move(vertices[step], 1.5f, 1, -1.5f);
        // A face given the colour it has: a change that leaves nothing to draw over.
        IDirect3DRMFace& face = *stage.mesh->face(0);
        face.SetColorRGB(face.colour().x, face.colour().y, face.colour().z);
        redraw({});
        ASSERT_TRUE(sameAsWhole()) << "step " << step << ", drawn whole";
        // Back where it was: nowhere near the last picture's place.
        move(vertices[step], -1.5f, -1, 1.5f);
        redraw(step % 2 == 0 ? std::vector<int>{0, 250} : std::vector<int>{});
        EXPECT_TRUE(sameAsWhole()) << "step " << step << ", drawn over";
    }
}

// Two meshes, the second in a frame of its own over the first: each picture prepares every
// face of both, and still draws only where the faces of either changed.
TEST_P(Redraw, TwoMeshesDrawnOverTheLastPicture) {
    IDirect3DRMFrame* frame = nullptr;
    IDirect3DRMMeshBuilder* second = nullptr;
    ASSERT_EQ(stage.engine->CreateFrame(stage.root, &frame), D3DRM_OK);
    ASSERT_EQ(stage.engine->CreateMeshBuilder(&second), D3DRM_OK);
    frame->AddTranslation(D3DRMCOMBINE_AFTER, 0, 1.5f, 0);
    frame->AddVisual(second);
    for (int k = 0; k < 3; ++k)
        second->AddVertex(-3.0f + 3 * k, 0, 2);
    second->AddVertex(0, 0, -3);
    const int up = second->AddNormal(0, 1, 0);
    for (const auto& corners : {std::array<DWORD, 3>{0, 3, 1}, std::array<DWORD, 3>{1, 3, 2}}) {
        IDirect3DRMFace* face = nullptr;
        second->CreateFace(&face);
        for (const DWORD corner : corners)
            face->AddVertexAndNormalIndexed(corner, static_cast<DWORD>(up));
        face->SetColorRGB(1, 0.5f, 0);
        second->AddFace(face);
        face->Release();
    }
    redraw();
    ASSERT_TRUE(sameAsWhole());
    for (int step = 0; step < 4; ++step) {
        second->SetVertex(3, 0.7f * step, 0.4f * step, -3);
        move(Side * 20 + 5 * step, 0.2f, 0.6f, 0);
        redraw(step % 2 == 0 ? std::vector<int>{0, 125, 250} : std::vector<int>{});
        EXPECT_TRUE(sameAsWhole()) << "step " << step;
    }
    frame->Release();
    second->Release();
}

// A picture whose bands were not all drawn cannot be drawn over: the rows left out hold
// the picture before it.
TEST_P(Redraw, APictureWithABandLeftOutIsNotDrawnOver) {
    redraw();
    for (int column = 0; column < Side; ++column)
        move(Side * 20 + column, 0, 0.7f, 0);
    redraw({0, 125, 250}, {1});
    redraw();
    EXPECT_TRUE(sameAsWhole());
}

// Many pictures in a row, each after random moves and turned normals, in random bands drawn
// in a random order.
TEST_P(Redraw, RandomChangesOverManyPictures) {
    std::mt19937 random(1234);
    const auto below = [&random](int n) { return static_cast<int>(random() % n); };
    redraw();
    for (int picture = 0; picture < 120; ++picture) {
        const int moves = 1 + below(picture % 10 == 0 ? 200 : 12);
        const float reach = below(4) == 0 ? 3.0f : 0.15f;
        for (int k = 0; k < moves; ++k) {
            const auto offset = [&] { return reach * (below(2001) - 1000) / 1000.0f; };
            move(below(Side * Side), offset(), offset(), offset());
        }
        if (below(3) == 0)
            stage.mesh->SetNormal(static_cast<DWORD>(below(faceCount)), 0, 0, -1);
        std::vector<int> edges{0};
        const int bands = 1 + below(8);
        for (int band = 1; band < bands; ++band)
            edges.push_back(edges.back() + below(250 - edges.back() + 1));
        edges.push_back(250);
        std::vector<int> order;
        for (int band = 0; band < bands; ++band)
            order.insert(order.begin() + below(static_cast<int>(order.size()) + 1), band);
        if (below(3) == 0)
            redraw({});
        else
            redraw(edges, order);
        ASSERT_TRUE(sameAsWhole()) << "picture " << picture;
    }
}

// At wireframe quality the edges are drawn again where faces moved, each line cut to the
// changed areas.
TEST_P(Redraw, WireframeOverTheLastPicture) {
    ASSERT_EQ(stage.device->SetQuality(D3DRMRENDER_WIREFRAME), D3DRM_OK);
    ASSERT_EQ(wholeDevice->SetQuality(D3DRMRENDER_WIREFRAME), D3DRM_OK);
    redraw();
    EXPECT_TRUE(sameAsWhole()) << "the first picture";
    for (int step = 0; step < 6; ++step) {
        for (int k = 0; k < 8; ++k)
            move((step * 211 + k * 97) % (Side * Side), 0.3f, -0.2f, 0.1f);
        redraw({0, 90, 91, 250});
        EXPECT_TRUE(sameAsWhole()) << "step " << step;
    }
}

// The bands at the same time on threads of their own, as the redraw pass draws them.
TEST_P(Redraw, BandsOnThreadsOverTheLastPicture) {
    redraw();
    for (int step = 0; step < 4; ++step) {
        for (int row = 0; row < Side; ++row)
            move(Side * row + 5 + 7 * step, 0.1f, 0.3f, 0);
        ASSERT_EQ(kept->PrepareRedrawBands(stage.root, background), D3DRM_OK);
        std::vector<std::thread> threads;
        for (int band = 0; band < 5; ++band)
            threads.emplace_back([this, band] { kept->RenderBand(band * 50, band * 50 + 50); });
        for (std::thread& thread : threads)
            thread.join();
        ASSERT_EQ(kept->EndBands(), D3DRM_OK);
        EXPECT_TRUE(sameAsWhole()) << "step " << step;
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, Redraw, ::testing::Values(16, 24),
                         [](const auto& depth) { return std::to_string(depth.param) + "bits"; });

} // namespace
