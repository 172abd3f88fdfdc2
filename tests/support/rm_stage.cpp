/*
 * Builds a small retained-mode scene on an off-screen surface and draws it one frame at a time.
 * The constructor creates the objects in order of dependence and stops at the first failure; the
 * viewport comes last, so its pointer tells whether the whole chain succeeded. The mesh starts
 * empty, and buildGrid can fill it before frame() is called.
 */
#include "support/rm_stage.h"

#include "platform/reference_counted.h"

namespace rmtest {

namespace {

using namespace rm;

// The holders' turn: about x, then y, then z, each after what is there.
void rotateBy(IDirect3DRMFrame* frame, int ax, int ay, int az) {
    frame->AddRotation(D3DRMCOMBINE_AFTER, 1, 0, 0, degreesToRadians(ax));
    frame->AddRotation(D3DRMCOMBINE_AFTER, 0, 1, 0, degreesToRadians(ay));
    frame->AddRotation(D3DRMCOMBINE_AFTER, 0, 0, 1, degreesToRadians(az));
}

// The light hangs on a frame of its own under the root, which gives it its place and direction.
// Both releases drop only the references obtained here, since the scene keeps what was added to
// it. The light is released even when its frame could not be made.
bool addLight(IDirect3DRM* engine, IDirect3DRMFrame* root, D3DRMLIGHTTYPE type, float level,
              int turnX, D3DVECTOR place) {
    IDirect3DRMLight* light = nullptr;
    if (platform::FAILED(engine->CreateLightRGB(type, level, level, level, &light)))
        return false;
    IDirect3DRMFrame* carrier = nullptr;
    const bool made = platform::SUCCEEDED(engine->CreateFrame(root, &carrier));
    if (made) {
        // The turn comes before the move, because a rotation combined afterwards would also swing
        // the frame about the origin, away from `place`.
        rotateBy(carrier, turnX, 0, 0);
        carrier->AddTranslation(D3DRMCOMBINE_AFTER, place.x, place.y, place.z);
        carrier->AddLight(light);
        carrier->Release();
    }
    light->Release();
    return made;
}

} // namespace

PerspectiveStage::PerspectiveStage(int depth) {
    // The surface description below carries no pixel format, so the depth has to be set before the
    // surface is created.
    platform::setOffscreenBitsPerPixel(depth);
    if (platform::FAILED(platform::DirectDrawCreate(nullptr, &draw, nullptr)))
        return;
    draw->SetCooperativeLevel(nullptr, platform::DDSCL_NORMAL);
    platform::DDSURFACEDESC description;
    description.dwSize = sizeof description;
    description.dwFlags = platform::DDSD_CAPS | platform::DDSD_WIDTH | platform::DDSD_HEIGHT;
    description.dwWidth = Size;
    description.dwHeight = Size;
    description.ddsCaps.dwCaps = platform::DDSCAPS_OFFSCREENPLAIN;
    // The checks run in order and stop at the first failure, so no object is asked for through a
    // pointer that was not filled in.
    if (platform::FAILED(draw->CreateSurface(&description, &surface, nullptr)) ||
        platform::FAILED(Direct3DRMCreate(&engine)) ||
        platform::FAILED(engine->CreateFrame(nullptr, &root)))
        return;
    root->SetSceneBackground(D3DRMCreateColorRGBA(0, 0, 0, 255));
    if (platform::FAILED(engine->CreateFrame(root, &meshFrame)) ||
        platform::FAILED(engine->CreateMeshBuilder(&mesh)))
        return;
    meshFrame->AddVisual(mesh);
    if (platform::FAILED(engine->CreateDeviceFromSurface(nullptr, draw, surface, &device)))
        return;
    device->SetQuality(D3DRMRENDER_FLAT);
    if (platform::FAILED(engine->CreateFrame(root, &camera)))
        return;
    // Turned first and moved second, as with the lights, so the camera ends exactly at (10, 10,
    // -10).
    rotateBy(camera, 45, -45, 0);
    camera->AddTranslation(D3DRMCOMBINE_AFTER, 10, 10, -10);
    if (!addLight(engine, root, D3DRMLIGHT_AMBIENT, 0.1f, 0, {0, 0, 0}) ||
        !addLight(engine, root, D3DRMLIGHT_DIRECTIONAL, 0.5f, 45, {0, 1, -5}) ||
        !addLight(engine, root, D3DRMLIGHT_SPOT, 1, 0, {0, 10, -10}))
        return;
    engine->CreateViewport(device, camera, 0, 0, Size, Size, &viewport);
}

PerspectiveStage::~PerspectiveStage() {
    // Objects are released in the reverse order of their creation, so each goes before those it
    // was made from.
    platform::releaseAndClear(viewport);
    platform::releaseAndClear(camera);
    platform::releaseAndClear(device);
    platform::releaseAndClear(mesh);
    platform::releaseAndClear(meshFrame);
    platform::releaseAndClear(root);
    platform::releaseAndClear(engine);
    platform::releaseAndClear(surface);
    platform::releaseAndClear(draw);
    // The depth setting outlives the stage, so surfaces made later would otherwise inherit this
    // stage's depth.
    platform::setOffscreenBitsPerPixel(24);
}

// Clear has to come before the fill, since it paints the scene's black background and would wipe
// out the (5, 5, 5). Render then draws over the filled surface.
bool PerspectiveStage::frame() {
    if (platform::FAILED(viewport->Clear()))
        return false;
    platform::DDBLTFX fill;
    fill.dwSize = sizeof fill;
    // In 5-6-5 form red and blue become 5 >> 3 = 0 and green becomes 5 >> 2 = 1. Green starts at
    // bit 5, which gives 0x0020.
    fill.dwFillColor = surface->bitsPerPixel() == 16 ? 0x0020u : 0x050505u; // (5, 5, 5)
    if (platform::FAILED(
            surface->Blt(nullptr, nullptr, nullptr, platform::DDBLT_COLORFILL, &fill)) ||
        platform::FAILED(viewport->Render(root)))
        return false;
    return platform::SUCCEEDED(device->Update());
}

// The mesh has to be empty on entry, because the faces count on vertex indices that start at 0.
// The result is 225 vertices and 14 x 14 x 2 = 392 triangles.
void buildGrid(IDirect3DRMMeshBuilder& mesh) {
    for (int row = 0; row < 15; ++row)
        for (int column = 0; column < 15; ++column)
            mesh.AddVertex(static_cast<float>(column - 7), 0, static_cast<float>(row - 7));
    const int up = mesh.AddNormal(0, 1, 0);
    for (int row = 0; row < 14; ++row)
        for (int column = 0; column < 14; ++column) {
            // Vertices were added row by row, so an index is row * 15 + column: row 7, column 7 is
            // vertex 112, at the origin.
            const int a = row * 15 + column;
            // Both triangles share the diagonal from a to a + 16. The first cell gives 0, 15, 16
            // and 0, 16, 1. Swapping two corners would turn a triangle's front side downwards.
            const int triangles[2][3] = {{a, a + 15, a + 16}, {a, a + 16, a + 1}};
            for (const auto& corners : triangles) {
                IDirect3DRMFace* face = nullptr;
                mesh.CreateFace(&face);
                for (int corner : corners)
                    face->AddVertexAndNormalIndexed(static_cast<DWORD>(corner),
                                                    static_cast<DWORD>(up));
                // The colour depends on the cell alone, so its two triangles match and
                // neighbouring cells along a row or column alternate.
                if ((row + column) % 2 == 0)
                    face->SetColorRGB(200 / 255.0f, 200 / 255.0f, 200 / 255.0f);
                else
                    face->SetColorRGB(60 / 255.0f, 90 / 255.0f, 180 / 255.0f);
                mesh.AddFace(face);
                // The mesh keeps the added face; this gives up only the reference from CreateFace.
                face->Release();
            }
        }
}

} // namespace rmtest
