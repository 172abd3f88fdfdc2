// The engine's renderer on small surfaces, at both pixel depths.
#include "platform/pixel_format.h"
#include "rm/d3drm.h"
#include "support/rm_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

namespace {

using namespace rm;
using Pixel = std::pair<int, int>;

constexpr auto degrees = degreesToRadians;

// The holders' turn: about x, then y, then z, each after what is there.
void rotateBy(IDirect3DRMFrame* frame, int ax, int ay, int az) {
    frame->AddRotation(D3DRMCOMBINE_AFTER, 1, 0, 0, degrees(ax));
    frame->AddRotation(D3DRMCOMBINE_AFTER, 0, 1, 0, degrees(ay));
    frame->AddRotation(D3DRMCOMBINE_AFTER, 0, 0, 1, degrees(az));
}

struct Colour {
    unsigned red, green, blue;
};

class Render : public ::testing::TestWithParam<int> {
protected:
    static constexpr int Size = 16;

    void SetUp() override {
        platform::setOffscreenBitsPerPixel(GetParam());
        ASSERT_EQ(platform::DirectDrawCreate(nullptr, &draw, nullptr), platform::DD_OK);
        draw->SetCooperativeLevel(nullptr, platform::DDSCL_NORMAL);
        platform::DDSURFACEDESC description;
        description.dwSize = sizeof description;
        description.dwFlags = platform::DDSD_CAPS | platform::DDSD_WIDTH | platform::DDSD_HEIGHT;
        description.dwWidth = Size;
        description.dwHeight = Size;
        description.ddsCaps.dwCaps = platform::DDSCAPS_OFFSCREENPLAIN;
        ASSERT_EQ(draw->CreateSurface(&description, &surface, nullptr), platform::DD_OK);
        ASSERT_EQ(surface->bitsPerPixel(), GetParam());

        ASSERT_EQ(Direct3DRMCreate(&engine), D3DRM_OK);
        ASSERT_EQ(engine->CreateFrame(nullptr, &root), D3DRM_OK);
        ASSERT_EQ(engine->CreateFrame(root, &camera), D3DRM_OK);
        ASSERT_EQ(engine->CreateFrame(root, &meshFrame), D3DRM_OK);
        ASSERT_EQ(engine->CreateMeshBuilder(&mesh), D3DRM_OK);
        meshFrame->AddVisual(mesh);
        ASSERT_EQ(engine->CreateDeviceFromSurface(nullptr, draw, surface, &device), D3DRM_OK);
        ASSERT_EQ(engine->CreateViewport(device, camera, 0, 0, Size, Size, &viewport), D3DRM_OK);
        // One world unit per pixel: pixel (i, j) has its centre at x = i - 7.5, y = 7.5 - j.
        viewport->SetProjection(D3DRMPROJECT_ORTHOGRAPHIC);
        viewport->SetField(Size / 2);
        device->SetQuality(D3DRMRENDER_WIREFRAME);
    }

    void TearDown() override {
        viewport->Release();
        device->Release();
        mesh->Release();
        meshFrame->Release();
        camera->Release();
        root->Release();
        engine->Release();
        surface->Release();
        draw->Release();
        platform::setOffscreenBitsPerPixel(24);
    }

    // Adds one face with the given corners and colour (0 to 255) and one normal for all
    // its corners.
    IDirect3DRMFace* addFace(std::initializer_list<D3DVECTOR> corners, Colour colour,
                             D3DVECTOR normal = {0, 0, -1}) {
        const int n = mesh->AddNormal(normal.x, normal.y, normal.z);
        IDirect3DRMFace* face = nullptr;
        EXPECT_EQ(mesh->CreateFace(&face), D3DRM_OK);
        for (const D3DVECTOR& p : corners) {
            const int v = mesh->AddVertex(p.x, p.y, p.z);
            EXPECT_EQ(face->AddVertexAndNormalIndexed(static_cast<DWORD>(v), static_cast<DWORD>(n)),
                      D3DRM_OK);
        }
        face->SetColorRGB(colour.red / 255.0f, colour.green / 255.0f, colour.blue / 255.0f);
        EXPECT_EQ(mesh->AddFace(face), D3DRM_OK);
        face->Release();
        return face;
    }

    // An axis-aligned square facing the camera, corners clockwise as the camera sees them.
    void addSquare(float x0, float y0, float x1, float y1, float z, Colour colour) {
        addFace({{x0, y1, z}, {x1, y1, z}, {x1, y0, z}, {x0, y0, z}}, colour);
    }

    void renderFresh() {
        ASSERT_EQ(viewport->Clear(), D3DRM_OK);
        ASSERT_EQ(viewport->Render(root), D3DRM_OK);
        ASSERT_EQ(device->Update(), D3DRM_OK);
    }

    std::uint32_t pack(Colour c) const {
        return platform::packPixel(c.red, c.green, c.blue, GetParam());
    }

    std::uint32_t pixel(int x, int y) const {
        const platform::BYTE* at = surface->bits() + y * surface->pitch() + x * GetParam() / 8;
        return platform::loadPixel(at, GetParam());
    }

    // The pixels that differ from the black background.
    std::set<Pixel> drawn() const {
        std::set<Pixel> found;
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x)
                if (pixel(x, y) != 0)
                    found.insert({x, y});
        return found;
    }

    static std::set<Pixel> block(int x0, int y0, int x1, int y1) {
        std::set<Pixel> pixels;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                pixels.insert({x, y});
        return pixels;
    }

    static std::set<Pixel> outline(int x0, int y0, int x1, int y1) {
        std::set<Pixel> pixels = block(x0, y0, x1, y0);
        pixels.merge(block(x0, y1, x1, y1));
        pixels.merge(block(x0, y0, x0, y1));
        pixels.merge(block(x1, y0, x1, y1));
        return pixels;
    }

    // Flat quality under a white ambient light: faces in their own colours.
    void setFlat() {
        device->SetQuality(D3DRMRENDER_FLAT);
        IDirect3DRMLight* light = nullptr;
        ASSERT_EQ(engine->CreateLightRGB(D3DRMLIGHT_AMBIENT, 1, 1, 1, &light), D3DRM_OK);
        root->AddLight(light);
        light->Release();
    }

    void setFlatUnlit() { device->SetQuality(D3DRMRENDER_FLAT); }

    // A light of `type` and colour (red, green, blue) on a frame of its own under the root:
    // the frame, which the caller takes out of the root and releases (null when a step was
    // refused).
    IDirect3DRMFrame* addLightFrame(D3DRMLIGHTTYPE type, float red, float green, float blue) {
        IDirect3DRMLight* light = nullptr;
        IDirect3DRMFrame* carrier = nullptr;
        if (engine->CreateLightRGB(type, red, green, blue, &light) != D3DRM_OK)
            return nullptr;
        if (engine->CreateFrame(root, &carrier) == D3DRM_OK)
            carrier->AddLight(light);
        light->Release();
        return carrier;
    }

    // The back buffer's bytes, rows and padding.
    std::vector<platform::BYTE> picture() const {
        return std::vector<platform::BYTE>(surface->bits(),
                                           surface->bits() + Size * surface->pitch());
    }

    // Draws the scene `start` makes, applies `change` and draws again: that picture must
    // differ from the first and be the one a first frame of the changed scene gives.
    template <class Start, class Change>
    void expectChangeDrawnAsAFirstFrame(const char* name, Start start, Change change) {
        start();
        renderFresh();
        const std::vector<platform::BYTE> before = picture();
        change();
        renderFresh();
        const std::vector<platform::BYTE> after = picture();
        start();
        change();
        renderFresh();
        EXPECT_NE(after, before) << name << ": the change does not show";
        EXPECT_EQ(after, picture()) << name;
    }

    // Replaces the mesh frame's visual by a new, empty mesh builder.
    void freshMesh() {
        meshFrame->DeleteVisual(mesh);
        mesh->Release();
        ASSERT_EQ(engine->CreateMeshBuilder(&mesh), D3DRM_OK);
        meshFrame->AddVisual(mesh);
    }

    platform::IDirectDraw* draw = nullptr;
    platform::IDirectDrawSurface* surface = nullptr;
    IDirect3DRM* engine = nullptr;
    IDirect3DRMFrame* root = nullptr;
    IDirect3DRMFrame* camera = nullptr;
    IDirect3DRMFrame* meshFrame = nullptr;
    IDirect3DRMMeshBuilder* mesh = nullptr;
    IDirect3DRMDevice* device = nullptr;
    IDirect3DRMViewport* viewport = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Depths, Render, ::testing::Values(16, 24),
                         [](const auto& depth) { return std::to_string(depth.param) + "bits"; });

TEST_P(Render, DevicesAndViewportsKeepTheirObjects) {
    EXPECT_EQ(device->GetWidth(), DWORD{Size});
    EXPECT_EQ(device->GetHeight(), DWORD{Size});
    EXPECT_EQ(device->SetQuality(12345), D3DRMERR_BADVALUE);
    EXPECT_EQ(device->GetQuality(), D3DRMRENDER_WIREFRAME);
    EXPECT_EQ(device->SetQuality(D3DRMRENDER_FLAT), D3DRM_OK);
    EXPECT_EQ(device->GetQuality(), D3DRMRENDER_FLAT);

    void* object = nullptr;
    EXPECT_EQ(device->QueryInterface(IID{1}, &object), platform::E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    ASSERT_EQ(device->QueryInterface(IID_IDirect3DRMWinDevice, &object), D3DRM_OK);
    auto* window = static_cast<IDirect3DRMWinDevice*>(object);
    EXPECT_EQ(window->HandlePaint(nullptr), D3DRM_OK);
    EXPECT_EQ(window->HandleActivate(1), D3DRM_OK);
    window->Release();

    // Refused: a missing or primary surface, an area outside the device.
    IDirect3DRMDevice* other = nullptr;
    EXPECT_EQ(engine->CreateDeviceFromSurface(nullptr, draw, nullptr, &other), D3DRMERR_BADVALUE);
    platform::DDSURFACEDESC description;
    description.dwSize = sizeof description;
    description.dwFlags = platform::DDSD_CAPS;
    description.ddsCaps.dwCaps = platform::DDSCAPS_PRIMARYSURFACE;
    platform::IDirectDrawSurface* primary = nullptr;
    ASSERT_EQ(draw->CreateSurface(&description, &primary, nullptr), platform::DD_OK);
    EXPECT_EQ(engine->CreateDeviceFromSurface(nullptr, draw, primary, &other), D3DRMERR_BADVALUE);
    primary->Release();
    IDirect3DRMViewport* area = nullptr;
    EXPECT_EQ(engine->CreateViewport(device, camera, 8, 0, 9, 4, &area), D3DRMERR_BADVALUE);
    EXPECT_EQ(engine->CreateViewport(device, camera, 0, 0, 0, 4, &area), D3DRMERR_BADVALUE);
    EXPECT_EQ(engine->CreateViewport(device, nullptr, 0, 0, 4, 4, &area), D3DRMERR_BADVALUE);
    EXPECT_EQ(viewport->SetField(0), D3DRMERR_BADVALUE);
    EXPECT_EQ(viewport->SetFront(100), D3DRMERR_BADVALUE);
    EXPECT_EQ(viewport->SetBack(1), D3DRMERR_BADVALUE);

    // A viewport keeps its device and camera after their callers let go.
    ASSERT_EQ(engine->CreateViewport(device, camera, 4, 4, 8, 8, &area), D3DRM_OK);
    // A face larger than the viewport is cut at the viewport's sides.
    setFlat();
    area->SetProjection(D3DRMPROJECT_ORTHOGRAPHIC);
    area->SetField(4);
    addSquare(-8, -8, 8, 8, 5, {255, 255, 255});
    EXPECT_EQ(area->Clear(), D3DRM_OK);
    EXPECT_EQ(area->Render(root), D3DRM_OK);
    EXPECT_EQ(drawn(), block(4, 4, 11, 11));
    // A locked back buffer is refused, not drawn into.
    platform::DDSURFACEDESC locked;
    locked.dwSize = sizeof locked;
    ASSERT_EQ(surface->Lock(nullptr, &locked, 0, nullptr), platform::DD_OK);
    EXPECT_LT(area->Render(root), 0);
    EXPECT_LT(area->Clear(), 0);
    surface->Unlock(nullptr);
    area->Release();
}

// Clear resets the depths of its own area and no other, whatever the area's place and
// width, which need not be a multiple of four: a square drawn red over the whole view,
// then after the area's Clear drawn blue at the same depth without a Clear, is blue
// exactly inside the area (a depth as near as the stored one does not draw).
TEST_P(Render, ClearResetsTheDepthsOfItsAreaOnly) {
    setFlat();
    IDirect3DRMFace* square =
        addFace({{-8, 8, 5}, {8, 8, 5}, {8, -8, 5}, {-8, -8, 5}}, {255, 0, 0});
    const Colour red{255, 0, 0};
    const Colour blue{0, 0, 255};
    struct Area {
        DWORD x, y, width, height;
    };
    for (const Area a :
         {Area{0, 0, Size, Size}, Area{1, 2, 1, 3}, Area{3, 0, 5, 2}, Area{5, 7, 7, 9},
          Area{0, 15, 13, 1}, Area{7, 4, 9, 4}, Area{0, 5, Size, 7}, Area{0, 3, Size - 1, 5}}) {
        SCOPED_TRACE(testing::Message() << a.x << "," << a.y << " " << a.width << "x" << a.height);
        square->SetColorRGB(1, 0, 0);
        renderFresh();
        IDirect3DRMViewport* area = nullptr;
        ASSERT_EQ(engine->CreateViewport(device, camera, a.x, a.y, a.width, a.height, &area),
                  D3DRM_OK);
        ASSERT_EQ(area->Clear(), D3DRM_OK);
        area->Release();
        square->SetColorRGB(0, 0, 1);
        ASSERT_EQ(viewport->Render(root), D3DRM_OK);
        for (DWORD y = 0; y < Size; ++y)
            for (DWORD x = 0; x < Size; ++x) {
                const bool inside = x >= a.x && x < a.x + a.width && y >= a.y && y < a.y + a.height;
                ASSERT_EQ(pixel(static_cast<int>(x), static_cast<int>(y)),
                          pack(inside ? blue : red))
                    << x << "," << y;
            }
    }
}

TEST_P(Render, FacesAreOneSidedAndSharedEdgesAreCoveredOnce) {
    setFlat();

    // Seen from its back: nothing.
    addFace({{-4, -4, 5}, {4, -4, 5}, {4, 4, 5}, {-4, 4, 5}}, {255, 255, 255});
    renderFresh();
    EXPECT_TRUE(drawn().empty());

    // Four triangles round an inner point, each drawn alone: no pixel twice, none missing.
    const D3DVECTOR inner{0.3f, -1.7f, 5};
    const D3DVECTOR corners[] = {{-4, 4, 5}, {4, 4, 5}, {4, -4, 5}, {-4, -4, 5}};
    std::set<Pixel> covered;
    for (int i = 0; i < 4; ++i) {
        IDirect3DRMMeshBuilder* single = nullptr;
        ASSERT_EQ(engine->CreateMeshBuilder(&single), D3DRM_OK);
        std::swap(single, mesh);
        addFace({corners[i], corners[(i + 1) % 4], inner}, {255, 255, 255});
        std::swap(single, mesh);
        meshFrame->DeleteVisual(mesh);
        meshFrame->AddVisual(single);
        renderFresh();
        meshFrame->DeleteVisual(single);
        meshFrame->AddVisual(mesh);
        single->Release();
        const std::set<Pixel> part = drawn();
        EXPECT_FALSE(part.empty());
        for (const Pixel& p : part)
            EXPECT_TRUE(covered.insert(p).second) << "pixel " << p.first << "," << p.second;
    }
    EXPECT_EQ(covered, block(4, 4, 11, 11));

    // A pixel centre exactly on the shared diagonal goes to one triangle only.
    addFace({{-4, 4, 4}, {4, 4, 4}, {4, -4, 4}}, {255, 0, 0});
    addFace({{-4, 4, 4}, {4, -4, 4}, {-4, -4, 4}}, {0, 0, 255});
    renderFresh();
    for (int i = 4; i <= 11; ++i)
        EXPECT_TRUE(pixel(i, i) == pack({255, 0, 0}) || pixel(i, i) == pack({0, 0, 255}));
    EXPECT_EQ(drawn(), block(4, 4, 11, 11));
}

TEST_P(Render, TheNearerFaceWinsWhateverTheOrder) {
    viewport->SetProjection(D3DRMPROJECT_PERSPECTIVE);
    viewport->SetField(0.5f);
    setFlat();
    for (bool nearFirst : {true, false}) {
        freshMesh();
        if (nearFirst)
            addSquare(-1, -1, 1, 1, 4, {255, 0, 0});
        addSquare(-4, -4, 4, 4, 8, {0, 255, 0});
        if (!nearFirst)
            addSquare(-1, -1, 1, 1, 4, {255, 0, 0});
        renderFresh();
        EXPECT_EQ(pixel(8, 8), pack({255, 0, 0})) << nearFirst;
        EXPECT_EQ(pixel(8, 1), pack({0, 255, 0})) << nearFirst;
    }
}

TEST_P(Render, FacesCrossingTheFrontPlaneAreCutAndHiddenGeometryWritesNothing) {
    viewport->SetProjection(D3DRMPROJECT_PERSPECTIVE);
    viewport->SetField(0.5f);
    // Behind the camera, beyond the back plane, off to the side: nothing at all.
    addSquare(-1, -1, 1, 1, -5, {255, 255, 255});
    addSquare(-1, -1, 1, 1, 150, {255, 255, 255});
    addSquare(40, -1, 42, 1, 5, {255, 255, 255});
    addFace({{-1, -1, -5}, {1, -1, -5}, {0, 1, -1}}, {255, 255, 255}); // all behind
    // Corners that are no point at all, or far beyond any range: no crash, nothing drawn.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    addFace({{-1, 1, 5}, {1, 1, 5}, {nan, -1, 5}}, {255, 255, 255});
    addFace({{-1e30f, 1, -1e30f}, {1e30f, 1, -1e30f}, {0, -1, -1}}, {255, 255, 255});
    renderFresh();
    EXPECT_TRUE(drawn().empty());

    // A floor below the eye from behind the camera to far ahead: cut at the front plane, so
    // it fills the lower half up to its far edge and nothing wraps round above it.
    addFace({{-50, -1, -10}, {-50, -1, 60}, {50, -1, 60}, {50, -1, -10}}, {255, 255, 255});
    setFlat();
    renderFresh();
    // 16 pixels per unit at distance 1: y = -1 at distance 60 is 0.27 pixels below the
    // centre line.
    EXPECT_EQ(drawn(), block(0, 8, 15, 15));

    // The same in wireframe: the cut edge along the front plane is not an edge of the face.
    device->SetQuality(D3DRMRENDER_WIREFRAME);
    renderFresh();
    EXPECT_EQ(drawn(), block(0, 8, 15, 8));
}

TEST_P(Render, WireframeDrawsTheEdgesOnlyInTheFaceColour) {
    // Corners off the pixel boundaries, so each edge has one nearest line of pixels.
    addSquare(-3.7f, -3.7f, 3.7f, 3.7f, 5, {200, 100, 50});
    renderFresh();
    EXPECT_EQ(drawn(), outline(4, 4, 11, 11));
    EXPECT_EQ(pixel(4, 4), pack({200, 100, 50}));
    EXPECT_EQ(pixel(11, 7), pack({200, 100, 50}));
}

TEST_P(Render, AFaceSeenFromItsBackDrawsNothingAtEitherQuality) {
    for (const D3DRMRENDERQUALITY quality : {D3DRMRENDER_WIREFRAME, D3DRMRENDER_FLAT}) {
        ASSERT_EQ(device->SetQuality(quality), D3DRM_OK);
        // Counter-clockwise as the camera sees it, also once cut by a side of the view.
        for (const float reach : {3.7f, 12.0f}) {
            freshMesh();
            addFace({{-3.7f, -3.7f, 5}, {reach, -3.7f, 5}, {reach, 3.7f, 5}, {-3.7f, 3.7f, 5}},
                    {200, 100, 50});
            renderFresh();
            EXPECT_TRUE(drawn().empty()) << "quality " << quality << ", reach " << reach;
        }
    }
}

struct LightCase {
    const char* name;
    D3DRMLIGHTTYPE type;
    Colour colour;
    int turnX, turnY;    // the carrier's rotateBy
    D3DVECTOR place;     // then its translation
    float expectedLight; // what the rule gives for the face below
};

TEST_P(Render, FlatFacesAreLitByTheLightingRule) {
    // The face looks at the camera: its normal (0, 0, -1), its centre at (0, 0, 5).
    const float c45 = std::cos(std::numbers::pi_v<float> / 4);
    const LightCase cases[] = {
        {"ambient", D3DRMLIGHT_AMBIENT, {51, 51, 51}, 0, 0, {0, 0, 0}, 0.2f},
        {"directional head on",
         D3DRMLIGHT_DIRECTIONAL,
         {128, 128, 128},
         0,
         0,
         {0, 0, 0},
         128 / 255.0f},
        {"directional at 45",
         D3DRMLIGHT_DIRECTIONAL,
         {128, 128, 128},
         45,
         0,
         {0, 1, -5},
         128 / 255.0f * c45},
        {"directional from behind", D3DRMLIGHT_DIRECTIONAL, {255, 255, 255}, 0, 180, {0, 0, 0}, 0},
        {"spot on its axis", D3DRMLIGHT_SPOT, {102, 102, 102}, 0, 0, {0, 0, 0}, 0.4f},
        {"spot off the face", D3DRMLIGHT_SPOT, {255, 255, 255}, 0, 0, {0, 0, 20}, 0},
        {"spot outside its cone", D3DRMLIGHT_SPOT, {255, 255, 255}, 20, 0, {0, 0, 0}, 0},
    };
    setFlatUnlit();
    addSquare(-4, -4, 4, 4, 5, {200, 150, 100});
    for (const LightCase& c : cases) {
        IDirect3DRMLight* light = nullptr;
        ASSERT_EQ(engine->CreateLightRGB(c.type, c.colour.red / 255.0f, c.colour.green / 255.0f,
                                         c.colour.blue / 255.0f, &light),
                  D3DRM_OK);
        IDirect3DRMFrame* carrier = nullptr;
        ASSERT_EQ(engine->CreateFrame(root, &carrier), D3DRM_OK);
        rotateBy(carrier, c.turnX, c.turnY, 0);
        carrier->AddTranslation(D3DRMCOMBINE_AFTER, c.place.x, c.place.y, c.place.z);
        carrier->AddLight(light);
        renderFresh();
        const auto lit = [&](unsigned channel) {
            const float value = channel / 255.0f * c.expectedLight;
            return static_cast<unsigned>(std::lrint(std::min(1.0f, value) * 255));
        };
        EXPECT_EQ(pixel(7, 7), pack({lit(200), lit(150), lit(100)})) << c.name;
        root->DeleteChild(carrier);
        carrier->Release();
        light->Release();
    }
}

// The renderer keeps each face's unit normal in the camera's space from frame to frame; a
// frame after a change must show what a first frame of the changed scene shows.
TEST_P(Render, AChangeAfterAFrameLightsFacesAsAFirstFrameWould) {
    enum class Change { Normal, MeshFrame, Camera, NewFace };
    const std::pair<const char*, Change> cases[] = {{"a normal set anew", Change::Normal},
                                                    {"the mesh frame turned", Change::MeshFrame},
                                                    {"the camera turned", Change::Camera},
                                                    {"a face added", Change::NewFace}};
    const auto apply = [&](Change change) {
        switch (change) {
        case Change::Normal:
            mesh->SetNormal(0, 0.6f, 0, -0.8f);
            break;
        case Change::MeshFrame:
            meshFrame->AddRotation(D3DRMCOMBINE_AFTER, 0, 1, 0, degrees(30));
            break;
        case Change::Camera:
            camera->AddRotation(D3DRMCOMBINE_AFTER, 0, 1, 0, degrees(-30));
            break;
        case Change::NewFace:
            addFace({{-6, 6, 4}, {-2, 6, 4}, {-6, 2, 4}}, {90, 200, 60}, {0.6f, 0, -0.8f});
            break;
        }
    };
    setFlatUnlit();
    IDirect3DRMFrame* const carrier = addLightFrame(D3DRMLIGHT_DIRECTIONAL, 1, 1, 1);
    ASSERT_NE(carrier, nullptr);
    const auto start = [&] {
        freshMesh();
        meshFrame->AddTranslation(D3DRMCOMBINE_REPLACE, 0, 0, 0);
        camera->AddTranslation(D3DRMCOMBINE_REPLACE, 0, 0, 0);
        addSquare(-4, -4, 4, 4, 5, {200, 150, 100});
    };
    for (const auto& entry : cases)
        expectChangeDrawnAsAFirstFrame(entry.first, start, [&] { apply(entry.second); });
    root->DeleteChild(carrier);
    carrier->Release();
}

// Faces and corners added after a frame, in each of the ways the engine takes them, must
// be drawn as a first frame of the same faces draws them: the renderer keeps its own copy
// of the faces' corners from frame to frame.
TEST_P(Render, FacesAndCornersAddedAfterAFrameAreDrawnAsAFirstFrameWould) {
    enum class Change { FaceAdded, CornerAdded, CornersAddedWithNormal };
    const std::pair<const char*, Change> cases[] = {
        {"a face given its corners before the frame, added after it", Change::FaceAdded},
        {"a corner added to a face drawn", Change::CornerAdded},
        {"corners added with their normal to a face drawn", Change::CornersAddedWithNormal}};
    setFlat();
    IDirect3DRMFace* pending = nullptr;
    IDirect3DRMFace* triangle = nullptr;
    // The triangle's fourth corner and the pending face, made before the first frame.
    int fourth = 0;
    int normal = 0;
    const auto start = [&] {
        if (pending != nullptr)
            pending->Release();
        freshMesh();
        addSquare(-7, -7, -1, -1, 5, {200, 150, 100});
        triangle = addFace({{1, 6, 5}, {6, 6, 5}, {6, 1, 5}}, {60, 90, 180});
        fourth = mesh->AddVertex(1, 1, 5);
        normal = mesh->AddNormal(0, 0, -1);
        ASSERT_EQ(mesh->CreateFace(&pending), D3DRM_OK);
        for (const D3DVECTOR& p :
             std::initializer_list<D3DVECTOR>{{-6, 6, 5}, {-2, 6, 5}, {-2, 2, 5}}) {
            const int v = mesh->AddVertex(p.x, p.y, p.z);
            ASSERT_EQ(pending->AddVertexAndNormalIndexed(static_cast<DWORD>(v),
                                                         static_cast<DWORD>(normal)),
                      D3DRM_OK);
        }
        pending->SetColorRGB(0.4f, 0.8f, 0.2f);
    };
    const auto apply = [&](Change change) {
        switch (change) {
        case Change::FaceAdded:
            ASSERT_EQ(mesh->AddFace(pending), D3DRM_OK);
            break;
        case Change::CornerAdded:
            ASSERT_EQ(triangle->AddVertexAndNormalIndexed(static_cast<DWORD>(fourth),
                                                          static_cast<DWORD>(normal)),
                      D3DRM_OK);
            break;
        case Change::CornersAddedWithNormal: {
            const DWORD corner = static_cast<DWORD>(fourth);
            ASSERT_EQ(triangle->AddVerticesWithNormal(&corner, 1, 0, 0, -1), D3DRM_OK);
            break;
        }
        }
    };
    for (const auto& entry : cases)
        expectChangeDrawnAsAFirstFrame(entry.first, start, [&] { apply(entry.second); });
    pending->Release();
}

// A change of one face's normal after a frame must light that face anew and leave the
// others as they were, through SetNormal and SetNormals, for a normal changed twice with a
// frame between, and when the renderer's stamps come round.
TEST_P(Render, NormalsSetAfterAFrameLightTheirFacesAsAFirstFrameWould) {
    struct Step {
        const char* name;
        int face;
        D3DVECTOR normal;
        bool viaSetNormals;
        bool stampsComeRound;
    };
    const Step steps[] = {
        {"the second face's normal", 1, {0.6f, 0, -0.8f}, false, false},
        {"the third face's, through SetNormals", 2, {0, 0.8f, -0.6f}, true, false},
        {"the second face's once more", 1, {-0.8f, 0, -0.6f}, false, false},
        {"the first face's as the stamps come round", 0, {0, -0.6f, -0.8f}, false, true},
        {"the fourth face's after that", 3, {0.48f, 0.6f, -0.64f}, true, false}};
    setFlatUnlit();
    IDirect3DRMFrame* const carrier = addLightFrame(D3DRMLIGHT_DIRECTIONAL, 1, 1, 1);
    ASSERT_NE(carrier, nullptr);
    std::array<D3DVECTOR, 4> normals{};
    normals.fill({0, 0, -1});
    // Four squares, one a quarter of the picture, each with a normal of its own (0 to 3).
    const auto build = [&] {
        freshMesh();
        for (int k = 0; k < 4; ++k) {
            const float x0 = k % 2 == 0 ? -8.0f : 0.0f;
            const float y0 = k / 2 == 0 ? 0.0f : -8.0f;
            addFace({{x0, y0 + 8, 5}, {x0 + 8, y0 + 8, 5}, {x0 + 8, y0, 5}, {x0, y0, 5}},
                    {200, 150, 100}, normals[static_cast<std::size_t>(k)]);
        }
    };
    build();
    renderFresh();
    for (const Step& step : steps) {
        std::vector<platform::BYTE> before = picture();
        if (step.stampsComeRound)
            mesh->advanceShadedStamp(std::numeric_limits<std::uint32_t>::max() - 1);
        const D3DVECTOR n = step.normal;
        if (step.viaSetNormals) {
            const int index = step.face;
            ASSERT_EQ(mesh->SetNormals(&index, 1, n.x, n.y, n.z), D3DRM_OK);
        } else {
            // Set twice: with the stamps near their end, the second one brings them round.
            ASSERT_EQ(mesh->SetNormal(static_cast<DWORD>(step.face), 0, 0, -1), D3DRM_OK);
            ASSERT_EQ(mesh->SetNormal(static_cast<DWORD>(step.face), n.x, n.y, n.z), D3DRM_OK);
        }
        normals[static_cast<std::size_t>(step.face)] = n;
        renderFresh();
        const std::vector<platform::BYTE> after = picture();
        EXPECT_NE(after, before) << step.name << ": the change does not show";
        IDirect3DRMMeshBuilder* kept = mesh;
        kept->AddRef();
        build();
        renderFresh();
        EXPECT_EQ(after, picture()) << step.name;
        // Back to the mesh that saw every frame, for the next step.
        meshFrame->DeleteVisual(mesh);
        mesh->Release();
        mesh = kept;
        meshFrame->AddVisual(mesh);
        renderFresh();
    }
    root->DeleteChild(carrier);
    carrier->Release();
}

TEST_P(Render, SpotConeFallsOffBetweenUmbraAndPenumbraAndColoursSaturate) {
    setFlatUnlit();
    addSquare(-8, -8, 8, 8, 5, {200, 100, 20});
    IDirect3DRMFrame* const carrier = addLightFrame(D3DRMLIGHT_SPOT, 2, 1, 1);
    ASSERT_NE(carrier, nullptr);
    // The face centre seen 0.225 rad off the spot's axis: half way through the fall-off.
    const float angle = 0.225f;
    carrier->AddRotation(D3DRMCOMBINE_REPLACE, 0, 1, 0, angle);
    renderFresh();
    const auto lit = [](float channel, float light) {
        return static_cast<unsigned>(std::lrint(std::min(1.0f, channel / 255 * light) * 255));
    };
    // N . L is 1: the spot sits on the face's normal through its centre.
    EXPECT_EQ(pixel(7, 7), pack({lit(200, 2 * 0.5f), lit(100, 0.5f), lit(20, 0.5f)}));
    carrier->AddRotation(D3DRMCOMBINE_REPLACE, 0, 1, 0, 0.1f); // inside the umbra
    renderFresh();
    EXPECT_EQ(pixel(7, 7), pack({255, 100, 20}));
    root->DeleteChild(carrier);
    carrier->Release();
}

TEST_P(Render, TurnsAreAboutTheParentsFixedAxes) {
    viewport->SetProjection(D3DRMPROJECT_PERSPECTIVE);
    viewport->SetField(0.5f);
    camera->AddTranslation(D3DRMCOMBINE_REPLACE, 0, 0, -12);
    setFlat();
    // A lopsided shape round the origin, so each turn shows.
    addFace({{-3, 3, -1}, {2, 3, -1}, {3, -1, -1}, {-1, -3, -1}}, {250, 0, 0});
    addFace({{-1, 2, -3}, {1, 2, -3}, {0, -2, -3}}, {0, 250, 0});
    addFace({{1, -1, 2}, {0, 3, 2}, {3, -3, 2}}, {0, 0, 250});
    const auto picture = [&] {
        renderFresh();
        return rmtest::surfaceImage(*surface);
    };
    const QImage unturned = picture();
    rotateBy(meshFrame, 0, 25, 0);
    rotateBy(meshFrame, 0, -25, 0);
    EXPECT_EQ(picture(), unturned);

    meshFrame->AddRotation(D3DRMCOMBINE_REPLACE, 1, 0, 0, 0);
    rotateBy(meshFrame, 25, 0, 0);
    rotateBy(meshFrame, 0, 25, 0);
    const QImage upThenLeft = picture();
    meshFrame->AddRotation(D3DRMCOMBINE_REPLACE, 1, 0, 0, 0);
    rotateBy(meshFrame, 0, 25, 0);
    rotateBy(meshFrame, 25, 0, 0);
    const QImage leftThenUp = picture();
    EXPECT_NE(upThenLeft, leftThenUp);
    EXPECT_NE(upThenLeft, unturned);
}

TEST_P(Render, ClearResetsTheDepthAndFillsTheBackground) {
    root->SetSceneBackground(D3DRMCreateColorRGBA(10, 20, 30, 255));
    addSquare(-2, -2, 2, 2, 3, {255, 255, 255});
    renderFresh();
    EXPECT_EQ(pixel(0, 0), pack({10, 20, 30}));
    EXPECT_EQ(pixel(6, 6), pack({255, 255, 255}));
    // A second render without Clear: the nearer face's depth still hides a farther one.
    freshMesh();
    addFace({{-2, 2, 6}, {2, 2, 6}, {2, -2, 6}}, {0, 255, 0});
    ASSERT_EQ(viewport->Render(root), D3DRM_OK);
    EXPECT_EQ(pixel(9, 6), pack({255, 255, 255})); // the old edge, not overdrawn
    renderFresh();
    EXPECT_EQ(pixel(9, 6), pack({0, 255, 0}));
}

} // namespace

namespace {

struct ViewCamera {
    const char* name;
    int turnX, turnY;
    D3DVECTOR place;
    D3DVECTOR right, down; // world directions that run right and down on the picture
};

// The six orthographic views' cameras see the world as the views draw it: a point h to the
// right of the centre and v below it lands in pixel (8 + h, 8 + v) at one unit a pixel.
TEST_P(Render, OrthographicViewCamerasSeeTheViewsAxes) {
    const ViewCamera cameras[] = {
        {"top", 90, 0, {0, 10, 0}, {1, 0, 0}, {0, 0, -1}},
        {"bottom", 270, 0, {0, -10, 0}, {1, 0, 0}, {0, 0, 1}},
        {"left", 0, 90, {-10, 0, 0}, {0, 0, -1}, {0, -1, 0}},
        {"right", 0, -90, {10, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {"front", 0, 0, {0, 0, -10}, {1, 0, 0}, {0, -1, 0}},
        {"back", 0, 180, {0, 0, 10}, {-1, 0, 0}, {0, -1, 0}},
    };
    setFlat();
    for (const ViewCamera& view : cameras) {
        freshMesh();
        camera->AddRotation(D3DRMCOMBINE_REPLACE, 1, 0, 0, 0);
        rotateBy(camera, view.turnX, view.turnY, 0);
        camera->AddTranslation(D3DRMCOMBINE_AFTER, view.place.x, view.place.y, view.place.z);
        const auto at = [&](float h, float v) {
            return D3DVECTOR{h * view.right.x + v * view.down.x, h * view.right.y + v * view.down.y,
                             h * view.right.z + v * view.down.z};
        };
        // A small square round h = 3.2, v = -2.6, clockwise on the picture.
        addFace({at(2.8f, -3), at(3.6f, -3), at(3.6f, -2.2f), at(2.8f, -2.2f)}, {255, 255, 255});
        renderFresh();
        EXPECT_EQ(drawn(), block(11, 5, 11, 5)) << view.name;
    }
}

} // namespace

namespace {

// Eight triangles fanned round the centre of a pixel, each drawn alone. Their shared edges
// run through pixel centres, and all meet in one: no pixel is drawn by two of them, every
// pixel whose centre is inside the octagon is drawn, none outside it.
TEST_P(Render, AFanOfTrianglesCoversItsPolygonOnceWithoutGaps) {
    setFlat();
    struct Sixteenths {
        std::int64_t x, y;
    };
    const Sixteenths inner{16 * 8 + 8, 16 * 7 + 8};
    // Three steps of whole pixels from the inner centre, clockwise on screen.
    const int steps[8][2] = {{2, 1},   {1, 2},   {-1, 2}, {-2, 1},
                             {-2, -1}, {-1, -2}, {1, -2}, {2, -1}};
    std::vector<Sixteenths> outer;
    for (const auto& step : steps)
        outer.push_back({inner.x + 48 * step[0], inner.y + 48 * step[1]});
    // At one unit a pixel, x = 8 + X pixels and y = 8 - Y pixels.
    const auto world = [](Sixteenths s) {
        return D3DVECTOR{static_cast<float>(s.x - 128) / 16, static_cast<float>(128 - s.y) / 16, 5};
    };
    std::set<Pixel> covered;
    for (int k = 0; k < 8; ++k) {
        freshMesh();
        addFace({world(inner), world(outer[k]), world(outer[(k + 1) % 8])}, {255, 255, 255});
        renderFresh();
        for (const Pixel& p : drawn())
            EXPECT_TRUE(covered.insert(p).second) << "pixel " << p.first << "," << p.second;
    }
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x) {
            const Sixteenths centre{16 * x + 8, 16 * y + 8};
            bool inside = true;
            bool onEdge = false;
            for (int k = 0; k < 8; ++k) {
                const Sixteenths a = outer[k];
                const Sixteenths b = outer[(k + 1) % 8];
                const std::int64_t side =
                    (b.x - a.x) * (centre.y - a.y) - (b.y - a.y) * (centre.x - a.x);
                inside = inside && side > 0;
                onEdge = onEdge || side == 0;
            }
            if (!onEdge) {
                EXPECT_EQ(covered.count({x, y}) == 1, inside) << "pixel " << x << "," << y;
            }
        }
}

// Small triangles at many places and sizes, the right edge of the surface included, each
// drawn alone in front of a square that covers the surface: exactly the pixels whose
// centres are inside (or on a top or a left edge) take the triangle's colour, and every
// other pixel keeps the square's, whichever way the fill works through a row.
TEST_P(Render, SmallTrianglesCoverTheirPixelCentresAndLeaveTheOthers) {
    setFlat();
    struct Sixteenths {
        std::int64_t x, y;
    };
    const auto world = [](Sixteenths s, float z) {
        return D3DVECTOR{static_cast<float>(s.x - 128) / 16, static_cast<float>(128 - s.y) / 16, z};
    };
    const auto side = [](Sixteenths a, Sixteenths b, Sixteenths p) {
        return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    };
    const Colour square{40, 80, 120};
    const Colour colour{250, 200, 10};
    std::uint32_t seed = 12345;
    const auto next = [&seed](int below) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<std::int64_t>((seed >> 8) % static_cast<std::uint32_t>(below));
    };
    int coveredPixels = 0;
    for (int n = 0; n < 300; ++n) {
        // Spans from a fraction of a pixel to 10 pixels, a quarter of them ending at the
        // surface's right side, where no four pixels fit after the first. Every other one
        // starts on a pixel centre with whole pixels of span, so its straight edges run
        // through pixel centres; every third has a vertical edge, every third a horizontal.
        const bool onCentres = n % 2 == 0;
        const std::int64_t spanX = onCentres ? 16 * (1 + next(9)) : 4 + next(160);
        const std::int64_t spanY = onCentres ? 16 * (1 + next(9)) : 4 + next(160);
        std::int64_t left = n % 4 == 0 ? 16 * Size - spanX - next(8) : next(16 * Size - spanX);
        std::int64_t top = next(16 * Size - spanY);
        if (onCentres) {
            left = std::min<std::int64_t>(left / 16 * 16 + 8, 16 * Size - 8 - spanX);
            top = std::min<std::int64_t>(top / 16 * 16 + 8, 16 * Size - 8 - spanY);
        }
        const std::int64_t within = onCentres ? 16 * next(static_cast<int>(spanX / 16) + 1)
                                              : next(static_cast<int>(spanX) + 1);
        Sixteenths corners[3] = {
            {left + within, top}, {left + spanX, top + spanY / 2}, {left, top + spanY}};
        if (n % 3 == 1)
            corners[0] = {left, top};
        else if (n % 3 == 2)
            corners[1] = {left + spanX, top + spanY};
        std::int64_t area = side(corners[0], corners[1], corners[2]);
        if (area < 0) {
            std::swap(corners[1], corners[2]);
            area = -area;
        }
        if (area == 0)
            continue;
        freshMesh();
        addSquare(-8, -8, 8, 8, 9, square);
        addFace({world(corners[0], 5), world(corners[1], 5), world(corners[2], 5)}, colour);
        renderFresh();
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x) {
                const Sixteenths centre{16 * x + 8, 16 * y + 8};
                bool inside = true;
                for (int k = 0; k < 3; ++k) {
                    const Sixteenths a = corners[k];
                    const Sixteenths b = corners[(k + 1) % 3];
                    const std::int64_t value = side(a, b, centre);
                    const bool topOrLeft = b.y < a.y || (b.y == a.y && b.x > a.x);
                    inside = inside && (value > 0 || (value == 0 && topOrLeft));
                }
                ASSERT_EQ(pixel(x, y), pack(inside ? colour : square))
                    << "triangle " << n << " pixel " << x << "," << y;
                coveredPixels += inside ? 1 : 0;
            }
    }
    EXPECT_GT(coveredPixels, 0);
}

} // namespace
