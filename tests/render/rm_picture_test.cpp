// The grid seen by the perspective view's camera and lights, against stored pictures.
#include "rm/d3drm.h"
#include "support/pictures.h"
#include "support/rm_pictures.h"

#include <gtest/gtest.h>

namespace {

using namespace rm;

constexpr auto radians = degreesToRadians;

// Each turn is combined after the ones already in the frame, so x comes first, then y, then z,
// about the parent's fixed axes. Turns do not commute: another order would give another direction
// for the same angles, which are whole degrees.
void rotateBy(IDirect3DRMFrame* frame, int ax, int ay, int az) {
    frame->AddRotation(D3DRMCOMBINE_AFTER, 1, 0, 0, radians(ax));
    frame->AddRotation(D3DRMCOMBINE_AFTER, 0, 1, 0, radians(ay));
    frame->AddRotation(D3DRMCOMBINE_AFTER, 0, 0, 1, radians(az));
}

// The parameter is the surface's depth in bits per pixel.
class GridPicture : public ::testing::TestWithParam<int> {};

TEST_P(GridPicture, MatchesTheStoredPicture) {
    // Must come before CreateSurface: the description below asks only for a kind, a width and a
    // height, so the surface's depth comes from this setting.
    platform::setOffscreenBitsPerPixel(GetParam());
    platform::IDirectDraw* draw = nullptr;
    ASSERT_EQ(platform::DirectDrawCreate(nullptr, &draw, nullptr), platform::DD_OK);
    draw->SetCooperativeLevel(nullptr, platform::DDSCL_NORMAL);
    platform::DDSURFACEDESC description;
    description.dwSize = sizeof description;
    description.dwFlags = platform::DDSD_CAPS | platform::DDSD_WIDTH | platform::DDSD_HEIGHT;
    description.dwWidth = 250;
    description.dwHeight = 250;
    description.ddsCaps.dwCaps = platform::DDSCAPS_OFFSCREENPLAIN;
    platform::IDirectDrawSurface* surface = nullptr;
    ASSERT_EQ(draw->CreateSurface(&description, &surface, nullptr), platform::DD_OK);

    IDirect3DRM* engine = nullptr;
    IDirect3DRMFrame* root = nullptr;
    IDirect3DRMFrame* meshFrame = nullptr;
    IDirect3DRMFrame* camera = nullptr;
    IDirect3DRMMeshBuilder* mesh = nullptr;
    ASSERT_EQ(Direct3DRMCreate(&engine), D3DRM_OK);
    engine->CreateFrame(nullptr, &root);
    root->SetSceneBackground(D3DRMCreateColorRGBA(0, 0, 0, 255));
    engine->CreateFrame(root, &meshFrame);
    engine->CreateMeshBuilder(&mesh);
    // The mesh is still empty here. The frame refers to it rather than to a copy, so what is added
    // below is in the picture by the time of Render.
    meshFrame->AddVisual(mesh);

    // 15 x 15 vertices one unit apart in y = 0, two triangles a cell, corners clockwise seen
    // from above, in a checkerboard of grey and blue; one normal, straight up, for all.
    for (int row = 0; row < 15; ++row)
        for (int column = 0; column < 15; ++column)
            mesh->AddVertex(static_cast<float>(column - 7), 0, static_cast<float>(row - 7));
    const int up = mesh->AddNormal(0, 1, 0);
    for (int row = 0; row < 14; ++row)
        for (int column = 0; column < 14; ++column) {
            // The cell's corner with the lowest index; both triangles share the diagonal from a to
            // a + 16. The last cell, row 13 and column 13, has a = 208 and a + 16 = 224, the last
            // of the 225 vertices, so the loops must stop at 14.
            const int a = row * 15 + column;
            const int triangles[2][3] = {{a, a + 15, a + 16}, {a, a + 16, a + 1}};
            for (const auto& corners : triangles) {
                IDirect3DRMFace* face = nullptr;
                mesh->CreateFace(&face);
                for (int corner : corners)
                    face->AddVertexAndNormalIndexed(static_cast<DWORD>(corner),
                                                    static_cast<DWORD>(up));
                if ((row + column) % 2 == 0)
                    face->SetColorRGB(200 / 255.0f, 200 / 255.0f, 200 / 255.0f);
                else
                    face->SetColorRGB(60 / 255.0f, 90 / 255.0f, 180 / 255.0f);
                mesh->AddFace(face);
                // The mesh holds its own reference from AddFace on; this gives up only the local
                // one.
                face->Release();
            }
        }

    IDirect3DRMDevice* device = nullptr;
    ASSERT_EQ(engine->CreateDeviceFromSurface(nullptr, draw, surface, &device), D3DRM_OK);
    device->SetQuality(D3DRMRENDER_FLAT);
    engine->CreateFrame(root, &camera);
    // Turn first, then move: a turn combined after the translation would swing the camera about
    // the root's origin, away from (10, 10, -10). The lights' carriers below keep the same order.
    rotateBy(camera, 45, -45, 0);
    camera->AddTranslation(D3DRMCOMBINE_AFTER, 10, 10, -10);
    IDirect3DRMViewport* viewport = nullptr;
    ASSERT_EQ(engine->CreateViewport(device, camera, 0, 0, 250, 250, &viewport), D3DRM_OK);
    // The one level goes to red, green and blue alike, so every light is white; turnX is in
    // degrees.
    struct LightSetUp {
        D3DRMLIGHTTYPE type;
        float level;
        int turnX;
        D3DVECTOR place;
    };
    for (const LightSetUp& l : {LightSetUp{D3DRMLIGHT_AMBIENT, 0.1f, 0, {0, 0, 0}},
                                LightSetUp{D3DRMLIGHT_DIRECTIONAL, 0.5f, 45, {0, 1, -5}},
                                LightSetUp{D3DRMLIGHT_SPOT, 1, 0, {0, 10, -10}}}) {
        IDirect3DRMLight* light = nullptr;
        engine->CreateLightRGB(l.type, l.level, l.level, l.level, &light);
        IDirect3DRMFrame* carrier = nullptr;
        engine->CreateFrame(root, &carrier);
        rotateBy(carrier, l.turnX, 0, 0);
        carrier->AddTranslation(D3DRMCOMBINE_AFTER, l.place.x, l.place.y, l.place.z);
        carrier->AddLight(light);
        carrier->Release();
        light->Release();
    }

    // Clear resets the depths but paints the scene's black background, so the fill has to follow
    // it, and has to precede Render or it would wipe out the grid.
    ASSERT_EQ(viewport->Clear(), D3DRM_OK);
    platform::DDBLTFX fill;
    fill.dwSize = sizeof fill;
    // At 16 bits green has six bits above blue's five: 5 keeps its top six bits as 1, which is
    // 0x0020 in place, while red and blue keep five bits and become 0.
    fill.dwFillColor = GetParam() == 16 ? 0x0020u : 0x050505u; // (5, 5, 5)
    surface->Blt(nullptr, nullptr, nullptr, platform::DDBLT_COLORFILL, &fill);
    ASSERT_EQ(viewport->Render(root), D3DRM_OK);
    ASSERT_EQ(device->Update(), D3DRM_OK);
    // Each depth has a stored picture of its own, since 16 bits round the colours more coarsely.
    const std::string name = "rm_grid_lit_" + std::to_string(GetParam()) + ".png";
    EXPECT_TRUE(testing_support::matchesGolden(rmtest::surfaceImage(*surface), name));

    // Users go before what they use: the viewport before its device and camera, and the surface
    // and draw object last.
    viewport->Release();
    device->Release();
    camera->Release();
    mesh->Release();
    meshFrame->Release();
    root->Release();
    engine->Release();
    surface->Release();
    draw->Release();
    platform::setOffscreenBitsPerPixel(24);
}

// The lambda ends the test names in 16bits and 24bits instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Depths, GridPicture, ::testing::Values(16, 24),
                         [](const auto& depth) { return std::to_string(depth.param) + "bits"; });

} // namespace
