#include "views/view_window.h"

#include "framework/app_window.h"
#include "platform/window.h"
#include "views/framing.h"
#include "views/geometry.h"

#include <array>
#include <cassert>

using platform::FAILED;
using platform::SUCCEEDED;

namespace {

// Takes the holder's frame out of the scene, then drops the holder's reference.
void takeOutOfScene(FrameHolder& holder) {
    if (holder.frame == nullptr)
        return;
    if (rm::IDirect3DRMFrame* parent = holder.frame->parent())
        parent->DeleteChild(holder.frame);
    holder.releaseFrame();
}

void takeOutOfScene(LightHolder& light) {
    light.releaseLight();
    takeOutOfScene(light.carrier);
}

struct OrthoCamera {
    int rotateX, rotateY, rotateZ;
    double moveX, moveY, moveZ;
};

// Indexed by ViewId; entry 0 unused. Each camera sits 10 units from the origin on the
// side the view is seen from, looking at it.
constexpr std::array<OrthoCamera, 7> OrthoCameras = {{
    {0, 0, 0, 0, 0, 0},
    {90, 0, 0, 0, 10, 0},
    {270, 0, 0, 0, -10, 0},
    {0, 90, 0, -10, 0, 0},
    {0, -90, 0, 10, 0, 0},
    {0, 0, 0, 0, 0, -10},
    {0, 180, 0, 0, 0, 10},
}};

} // namespace

DeviceHolder::~DeviceHolder() {
    releaseDevice();
}

void DeviceHolder::releaseDevice() {
    if (device != nullptr) {
        device->Release();
        device = nullptr;
    }
}

ViewportHolder::~ViewportHolder() {
    releaseViewport();
}

void ViewportHolder::releaseViewport() {
    if (viewport != nullptr) {
        viewport->Release();
        viewport = nullptr;
    }
}

ViewWindow::~ViewWindow() {
    close();
}

int ViewWindow::open(SceneRoot& viewScene, AppWindow* viewWindow) {
    window = viewWindow;
    surface.createForWindow(window);
    return attach(viewScene);
}

int ViewWindow::openWithoutWindow(SceneRoot& viewScene, int width, int height, int depth) {
    window = nullptr;
    surface.createWithoutWindow(width, height, depth);
    return attach(viewScene);
}

int ViewWindow::attach(SceneRoot& viewScene) {
    scene = &viewScene;
    devicePart.surface = &surface;
    devicePart.releaseDevice();
    if (scene->rm != nullptr && surface.backSurface != nullptr &&
        SUCCEEDED(scene->rm->CreateDeviceFromSurface(nullptr, surface.directDraw,
                                                     surface.backSurface, &devicePart.device)))
        setQuality(devicePart.quality);

    camera.createFrame(*scene, scene->root);

    viewportPart.scene = scene;
    viewportPart.deviceHolder = &devicePart;
    viewportPart.releaseViewport();
    if (devicePart.device != nullptr) {
        viewportPart.width = static_cast<int>(devicePart.device->GetWidth());
        viewportPart.height = static_cast<int>(devicePart.device->GetHeight());
        viewportPart.x = 0;
        viewportPart.y = 0;
        if (camera.frame != nullptr &&
            SUCCEEDED(scene->rm->CreateViewport(devicePart.device, camera.frame, 0, 0,
                                                static_cast<platform::DWORD>(viewportPart.width),
                                                static_cast<platform::DWORD>(viewportPart.height),
                                                &viewportPart.viewport)))
            viewportPart.viewport->Clear();
    }

    needsRedraw = 1;
    isOpen = 0;
    return 1;
}

void ViewWindow::close() {
    // The spot light is a global of its own, gone before the composites at exit; only a
    // view that still has its window can have lit the scene with it.
    const bool holdsSpotLight = this == &perspectiveView && window != nullptr;
    isOpen = 0;
    needsRedraw = 0;
    viewportPart.releaseViewport();
    ambientLight.releaseLight();
    takeOutOfScene(camera);
    directionalLight.releaseLight();
    takeOutOfScene(ambientLight.carrier);
    takeOutOfScene(directionalLight.carrier);
    if (holdsSpotLight)
        takeOutOfScene(spotLight);
    devicePart.releaseDevice();
    surface.releaseAll();
    window = nullptr;
    scene = nullptr;
}

int ViewWindow::clear(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    if (viewportPart.viewport != nullptr)
        viewportPart.viewport->Clear();
    const int depth = surface.depth();
    if (depth != 16 && depth != 24)
        return 0;
    return surface.fillBack(packColour(r, g, b, depth));
}

int ViewWindow::renderScene() {
    if (viewportPart.viewport == nullptr || scene == nullptr || scene->root.frame == nullptr)
        return 0;
    if (FAILED(viewportPart.viewport->Render(scene->root.frame)))
        return 0;
    if (devicePart.device != nullptr)
        devicePart.device->Update();
    return 1;
}

int ViewWindow::paint() {
    if (viewportPart.deviceHolder == nullptr || viewportPart.viewport == nullptr)
        return 0;
    const DrawSurface* deviceSurface = viewportPart.deviceHolder->surface;
    if (deviceSurface == nullptr || deviceSurface->window == nullptr ||
        platform::IsIconic(deviceSurface->window->hwnd))
        return 0;
    const platform::HWND hwnd = deviceSurface->window->hwnd;
    platform::PAINTSTRUCT paintStruct;
    platform::BeginPaint(hwnd, &paintStruct);
    if (devicePart.device != nullptr) {
        rm::IDirect3DRMWinDevice* winDevice = nullptr;
        if (SUCCEEDED(devicePart.device->QueryInterface(rm::IID_IDirect3DRMWinDevice,
                                                        reinterpret_cast<void**>(&winDevice)))) {
            winDevice->HandlePaint(paintStruct.hdc);
            winDevice->Release();
        }
    }
    if (scene != nullptr && scene->root.frame != nullptr)
        viewportPart.viewport->Render(scene->root.frame);
    platform::EndPaint(hwnd, &paintStruct);
    return 1;
}

int ViewWindow::activate(platform::WPARAM wParam) {
    if (viewportPart.viewport == nullptr || viewportPart.deviceHolder == nullptr)
        return 0;
    rm::IDirect3DRMWinDevice* winDevice = nullptr;
    if (devicePart.device != nullptr &&
        SUCCEEDED(devicePart.device->QueryInterface(rm::IID_IDirect3DRMWinDevice,
                                                    reinterpret_cast<void**>(&winDevice)))) {
        winDevice->HandleActivate(static_cast<platform::WORD>(wParam & 0xFFFF));
        winDevice->Release();
    }
    return 1;
}

int ViewWindow::setQuality(int q) {
    devicePart.quality = q;
    if (devicePart.device == nullptr)
        return 0;
    return SUCCEEDED(devicePart.device->SetQuality(static_cast<rm::D3DRMRENDERQUALITY>(q))) ? 1 : 0;
}

ViewWindow& viewWindow(int viewId) {
    switch (viewId) {
    case 1:
        return topView;
    case 2:
        return bottomView;
    case 3:
        return leftView;
    case 4:
        return rightView;
    case 5:
        return frontView;
    default:
        assert(viewId == 6);
        return backView;
    }
}

void requestRedraw(int orthographicOnly) {
    for (int view = 1; view <= 6; ++view)
        viewWindow(view).needsRedraw = 1;
    if (orthographicOnly == 0)
        perspectiveView.needsRedraw = 1;
}

void setUpOrthoView(ViewWindow& view, int viewId) {
    assert(viewId >= 1 && viewId <= 6);
    const OrthoCamera& setUp = OrthoCameras[static_cast<std::size_t>(viewId)];
    view.camera.rotateBy(setUp.rotateX, setUp.rotateY, setUp.rotateZ);
    view.camera.translateBy(setUp.moveX, setUp.moveY, setUp.moveZ);
    if (view.viewportPart.viewport != nullptr) {
        view.viewportPart.viewport->SetProjection(rm::D3DRMPROJECT_ORTHOGRAPHIC);
        view.viewportPart.viewport->SetField(10.0f);
    }
    if (viewId == 1 || viewId == 2)
        view.setQuality(64);
    viewPixelSize[static_cast<std::size_t>(viewId)] = StandardViewPixelSize;
    // The zoom is the view's own from its first opening on: opening it again keeps it.
    if (viewWorldExtent[static_cast<std::size_t>(viewId)] == 0)
        viewWorldExtent[static_cast<std::size_t>(viewId)] = StandardViewWorldExtent;
}

void setUpPerspectiveView(ViewWindow& view, SceneRoot& scene, LightHolder& spot) {
    // Turned by (45, -45, 0) and moved by (10, 10, -10), then by the view's zoom.
    placePerspectiveCamera(view);
    view.ambientLight.createLight(scene, LightAmbient, 0.1f, 0.1f, 0.1f);
    view.setQuality(136);
    view.directionalLight.createLight(scene, LightDirectional, 0.5f, 0.5f, 0.5f);
    view.directionalLight.rotateBy(45, 0, 0);
    view.directionalLight.translateBy(0, 1, -5);
    spot.createLight(scene, LightSpot, 1, 1, 1);
    spot.translateBy(0, 10, -10);
}
