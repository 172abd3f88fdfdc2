/*
 * Builds, draws and tears down the composite behind a view. An opener makes the surfaces, attach
 * adds the device, camera and viewport, and setUpOrthoView or setUpPerspectiveView then places the
 * camera. Drawing goes through renderScene or redrawScene on one thread, or through a prepare
 * call, renderSceneBand and finishSceneBands when threads share the rows. These steps share the
 * holders' raw pointers, where null means the object is absent; the band steps rely on the prepare
 * call having tested them.
 */
#include "views/view_window.h"

#include "framework/app_window.h"
#include "platform/window.h"
#include "scene/editing.h"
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
    // The parent has to let go of the frame first: the holder's reference keeps the frame alive
    // during DeleteChild, and after releaseFrame there is no pointer left to find the parent with.
    if (rm::IDirect3DRMFrame* parent = holder.frame->parent())
        parent->DeleteChild(holder.frame);
    holder.releaseFrame();
}

void takeOutOfScene(LightHolder& light) {
    light.releaseLight();
    takeOutOfScene(light.carrier);
}

} // namespace

DeviceHolder::~DeviceHolder() {
    releaseDevice();
}

void DeviceHolder::releaseDevice() {
    platform::releaseAndClear(device);
}

ViewportHolder::~ViewportHolder() {
    releaseViewport();
}

void ViewportHolder::releaseViewport() {
    platform::releaseAndClear(viewport);
}

// This body runs before the member destructors, so the order in release decides the teardown, not
// the order of declaration.
ViewWindow::~ViewWindow() {
    release(false);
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

// Builds in dependency order: the device needs the back buffer, and the viewport needs both the
// device and the camera frame. Surface failures are not reported by the openers; they show up here
// as a missing back buffer, and the view is then left without a device and viewport.
int ViewWindow::attach(SceneRoot& viewScene) {
    scene = &viewScene;
    devicePart.surface = &surface;
    devicePart.releaseDevice();
    // A new device knows nothing of the quality chosen earlier, so the remembered one is handed to
    // it as soon as it exists.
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
    // Only a view that still has its window can have lit the scene with the spot light.
    release(this == &perspectiveView && window != nullptr);
}

// Drops users before what they use: the viewport before its camera frame and device, the device
// before the surface it renders into. Clearing scene last makes later calls of renderScene and
// canRenderInBands return 0.
void ViewWindow::release(bool holdsSpotLight) {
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
    // Pixels are packed only for these two depths; at another depth the viewport has already been
    // cleared but the back buffer is not filled.
    if (depth != 16 && depth != 24)
        return 0;
    return surface.fillBack(platform::packPixel(r, g, b, depth));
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

bool ViewWindow::canRenderInBands() const {
    return viewportPart.viewport != nullptr && devicePart.device != nullptr && scene != nullptr &&
           scene->root.frame != nullptr;
}

int ViewWindow::sceneRows() const {
    return devicePart.device != nullptr ? static_cast<int>(devicePart.device->GetHeight()) : 0;
}

int ViewWindow::prepareSceneBands() {
    if (!canRenderInBands())
        return 0;
    return FAILED(viewportPart.viewport->PrepareBands(scene->root.frame)) ? 0 : 1;
}

int ViewWindow::prepareSceneRedraw(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    const int depth = surface.depth();
    // Tested before anything is locked, so a return of 0 needs no finishSceneBands.
    if (!canRenderInBands() || (depth != 16 && depth != 24))
        return 0;
    return FAILED(viewportPart.viewport->PrepareRedrawBands(scene->root.frame,
                                                            platform::packPixel(r, g, b, depth)))
               ? 0
               : 1;
}

int ViewWindow::redrawScene(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    const int depth = surface.depth();
    if (!canRenderInBands() || (depth != 16 && depth != 24))
        return 0;
    if (FAILED(
            viewportPart.viewport->Redraw(scene->root.frame, platform::packPixel(r, g, b, depth))))
        return 0;
    // The drawing is complete here, so the frame is finished at once; after prepareSceneRedraw
    // that is left to finishSceneBands. canRenderInBands has already tested the device.
    devicePart.device->Update();
    return 1;
}

// bottom is exclusive, so neighbouring bands share a bound: 250 rows split as (0, 125) and (125,
// 250) draw each row once.
void ViewWindow::renderSceneBand(int top, int bottom) {
    viewportPart.viewport->RenderBand(top, bottom);
}

void ViewWindow::finishSceneBands() {
    viewportPart.viewport->EndBands();
    devicePart.device->Update();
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
    // From here on there must be no early return: BeginPaint has to be paired with the EndPaint
    // below.
    platform::BeginPaint(hwnd, &paintStruct);
    if (devicePart.device != nullptr) {
        rm::IDirect3DRMWinDevice* winDevice = nullptr;
        if (SUCCEEDED(devicePart.device->QueryInterface(rm::IID_IDirect3DRMWinDevice,
                                                        reinterpret_cast<void**>(&winDevice)))) {
            winDevice->HandlePaint(paintStruct.hdc);
            // QueryInterface added a reference when it succeeded; this gives it back.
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
        // The low word holds the activation state and the high word the minimised flag: 0x00010002
        // passes on 2.
        winDevice->HandleActivate(static_cast<platform::WORD>(wParam & 0xFFFF));
        winDevice->Release();
    }
    return 1;
}

int ViewWindow::setQuality(int q) {
    // Stored before the device test, so a call without a device returns 0 yet still sets the
    // quality that attach gives to the next device.
    devicePart.quality = q;
    if (devicePart.device == nullptr)
        return 0;
    return SUCCEEDED(devicePart.device->SetQuality(static_cast<rm::D3DRMRENDERQUALITY>(q))) ? 1 : 0;
}

void requestRedraw(int orthographicOnly) {
    for (ViewId view = FirstView; view <= LastView; ++view)
        viewWindow(view).needsRedraw = 1;
    if (orthographicOnly == RedrawAllViews)
        perspectiveView.needsRedraw = 1;
}

// The front view shows the convention: with no turn its camera sits at z = -10 and looks along +z.
// The top view is turned 90 degrees about x to look down from y = 10.
void setUpOrthoView(ViewWindow& view, int viewId) {
    assert(isOrthoView(viewId));
    const ViewCamera& setUp = viewFacts(viewId).camera;
    view.camera.rotateBy(setUp.rotateX, setUp.rotateY, setUp.rotateZ);
    view.camera.translateBy(setUp.moveX, setUp.moveY, setUp.moveZ);
    if (view.viewportPart.viewport != nullptr) {
        view.viewportPart.viewport->SetProjection(rm::D3DRMPROJECT_ORTHOGRAPHIC);
        view.viewportPart.viewport->SetField(10.0f);
    }
    if (viewId == TopView || viewId == BottomView)
        view.setQuality(WireframeQuality);
    // These arrays are indexed by the view number itself, while viewFacts subtracts 1: the left
    // view, 3, uses entry 3 here but row 2 of Views. The extent must be non-zero before anything
    // is projected, because ViewProjection::compute divides by it.
    viewPixelSize[static_cast<std::size_t>(viewId)] = StandardViewPixelSize;
    // The zoom is the view's own from its first opening on: opening it again keeps it.
    if (viewWorldExtent[static_cast<std::size_t>(viewId)] == 0)
        viewWorldExtent[static_cast<std::size_t>(viewId)] = StandardViewWorldExtent;
}

void setUpPerspectiveView(ViewWindow& view, SceneRoot& scene, LightHolder& spot) {
    // Turned by (45, -45, 0) and moved by (10, 10, -10), then by the view's zoom.
    placePerspectiveCamera(view);
    view.ambientLight.createLight(scene, LightAmbient, 0.1f, 0.1f, 0.1f);
    view.setQuality(FlatQuality);
    view.directionalLight.createLight(scene, LightDirectional, 0.5f, 0.5f, 0.5f);
    // Only the turn affects a directional light, which has a direction but no position.
    view.directionalLight.rotateBy(45, 0, 0);
    view.directionalLight.translateBy(0, 1, -5);
    // The spot light belongs to the caller, not to the composite, so the view's destructor leaves
    // it alone and only close on the perspective view takes it out.
    spot.createLight(scene, LightSpot, 1, 1, 1);
    spot.translateBy(0, 10, -10);
}
