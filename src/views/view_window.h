// The view composite: one per view. It holds the view's window, its drawing surfaces, a
// retained-mode device that renders into the surface's back buffer, a viewport seen
// through the view's own camera frame, the two lights of the perspective view, and the two
// flags that the main loop's redraw pass reads.
//
// Operations return 1 for success and 0 for failure unless stated. No failure is shown to
// the user: a view whose device or viewport could not be made stays open with what it has,
// and every later operation skips the objects that are missing.
#pragma once

#include "rm/d3drm.h"
#include "scene/holders.h"
#include "views/draw_surface.h"
#include "views/view_table.h"

#include <cstdint>

class AppWindow;

// The render qualities the views give their devices: the lines of the faces, or solid
// faces shaded flat.
constexpr int WireframeQuality = static_cast<int>(rm::D3DRMRENDER_WIREFRAME);
constexpr int FlatQuality = static_cast<int>(rm::D3DRMRENDER_FLAT);

// The device and the render quality it was last given.
class DeviceHolder {
public:
    rm::IDirect3DRMDevice* device = nullptr;
    DrawSurface* surface = nullptr; // the view's own surface
    int quality = WireframeQuality; // until set

    DeviceHolder() = default;
    DeviceHolder(const DeviceHolder&) = delete;
    DeviceHolder& operator=(const DeviceHolder&) = delete;
    ~DeviceHolder();

    void releaseDevice();
};

// The viewport and the device area it covers.
class ViewportHolder {
public:
    rm::IDirect3DRMViewport* viewport = nullptr;
    DeviceHolder* deviceHolder = nullptr;
    SceneRoot* scene = nullptr;
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;

    ViewportHolder() = default;
    ViewportHolder(const ViewportHolder&) = delete;
    ViewportHolder& operator=(const ViewportHolder&) = delete;
    ~ViewportHolder();

    void releaseViewport();
};

class ViewWindow {
public:
    // Declared in this order so that, at exit, the surfaces go first, then the lights'
    // and the camera's frames, the viewport and last the device.
    DeviceHolder devicePart;
    ViewportHolder viewportPart;
    FrameHolder camera;
    LightHolder ambientLight;     // filled only by the perspective view
    LightHolder directionalLight; // filled only by the perspective view
    DrawSurface surface;          // the view's surfaces, made when the view opens
    SceneRoot* scene = nullptr;   // set while open
    AppWindow* window = nullptr;  // the view's window, set while open
    int needsRedraw = 0;          // draw this view in the next redraw pass
    int isOpen = 0;               // window, surfaces and retained-mode objects exist

    ViewWindow() = default;
    ViewWindow(const ViewWindow&) = delete;
    ViewWindow& operator=(const ViewWindow&) = delete;
    // Releases what the composite holds, as close does, except the spot light, which is a
    // global of its own: at exit the other long-lived objects may be gone before or after
    // this one, and the composite's release touches nothing but its own objects.
    ~ViewWindow();

    // Makes the view's surfaces for `viewWindow` (already created), a device on the back
    // buffer with the quality last set, a camera frame directly under the scene's root and
    // a viewport over the whole device seen through it. Marks the view for redraw and
    // leaves isOpen 0: the opener sets it once it has finished. Always returns 1.
    int open(SceneRoot& viewScene, AppWindow* viewWindow);
    // As open, on surfaces of width x height pixels at `depth` (16 or 24) that belong to no
    // window (DrawSurface::createWithoutWindow): for pictures drawn without a display.
    int openWithoutWindow(SceneRoot& viewScene, int width, int height, int depth);
    // Clears both flags and releases the viewport, the lights, the camera frame, the
    // device and the surfaces, each only if held. The camera frame and the lights' carrier
    // frames are also taken out of the scene, so that no closed view leaves a camera or a
    // light behind; closing the perspective view takes the spot light out as well. Closing
    // a closed view does nothing.
    void close();
    // Clears the viewport (result not tested), then fills the back buffer with (r, g, b)
    // packed for the depth of the window's application record: the fill's result, 0 when
    // the view has no surface.
    int clear(std::uint8_t r, std::uint8_t g, std::uint8_t b);
    // Renders the scene from the root frame through the viewport and completes the frame
    // on the device: 1, or 0 when there is no viewport or the render failed.
    int renderScene();
    // renderScene in row bands, for drawing on several threads at once. Whether the view can
    // be drawn so: it has a viewport, a device and a scene with a root frame.
    bool canRenderInBands() const;
    // The device's height in rows (0 without a device): the rows the bands divide.
    int sceneRows() const;
    // Prepares the picture on one thread (everything the render writes outside the
    // surface's pixels), the surface locked: 1, or 0 when canRenderInBands is false or the
    // preparation failed (nothing is locked then).
    int prepareSceneBands();
    // prepareSceneBands for a whole new picture: once every band is drawn and the bands are
    // finished, the surface holds what clear(r, g, b) and renderScene would leave. Only the
    // rows that can differ from the last picture prepared so are cleared and drawn by the
    // bands, when nothing but the mesh's vertices and normals changed and nobody wrote the
    // surface since (rm's PrepareRedrawBands); else this clears the whole surface itself.
    // 1, or 0 as prepareSceneBands (the surface is then not cleared) or when the surface's
    // depth is neither 16 nor 24.
    int prepareSceneRedraw(std::uint8_t r, std::uint8_t g, std::uint8_t b);
    // What clear(r, g, b) and renderScene do, on one thread, drawing again only where the
    // picture can differ from the last one drawn so or by the bands of prepareSceneRedraw
    // (rm's Redraw): 1, or 0 as prepareSceneRedraw (the surface is then not cleared).
    int redrawScene(std::uint8_t r, std::uint8_t g, std::uint8_t b);
    // Draws rows top to bottom - 1 of the prepared picture; bands of different rows may be
    // drawn at the same time. Assumes prepareSceneBands returned 1 and finishSceneBands has
    // not run since.
    void renderSceneBand(int top, int bottom);
    // Unlocks the surface and completes the frame on the device, as renderScene does once
    // every band is drawn. Assumes prepareSceneBands returned 1.
    void finishSceneBands();
    // The surface's lockBack, unlockBack, drawLine and present, with their results.
    int lock() { return surface.lockBack(); }
    int unlock() { return surface.unlockBack(); }
    int drawLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                 std::uint32_t value) {
        return surface.drawLine(x1, y1, x2, y2, value);
    }
    int present() { return surface.present(); }
    // The retained-mode repaint during WM_PAINT: validates the window, hands the paint to
    // the device and renders. Returns 0, doing nothing, when the view never opened, is
    // closed or its window is minimised.
    int paint();
    // Hands the activation state (the low word of wParam) to the device. Returns 0 when
    // the view has no viewport or device part, else 1.
    int activate(platform::WPARAM wParam);
    // Remembers the quality (so that it survives a close and re-open) and gives it to the
    // device when there is one. Returns 1 when the device took it.
    int setQuality(int q);

private:
    // What open and openWithoutWindow share once the surfaces are made.
    int attach(SceneRoot& viewScene);
    // close, taking the spot light out of the scene as well when `holdsSpotLight`.
    void release(bool holdsSpotLight);
};

// The composite of a view (views/view_table.h): 1 top, 2 bottom, 3 left, 4 right, 5 front,
// 6 back, 7 perspective. Assumes 1 <= viewId <= 7.
inline ViewWindow& viewWindow(ViewId viewId) {
    return *viewFacts(viewId).composite;
}

// RedrawAllViews (scene/editing.h) marks all seven views for redraw; any other value
// marks the six orthographic views only. Closed views are marked as well.
void requestRedraw(int orthographicOnly);
// From now on the editing operations' redraw requests (redrawRequestHook, scene/editing.h)
// go to requestRedraw. The editor's start-up calls it before anything can be edited; a
// program that never calls it (kvl) edits without marking the views.
void sendRedrawRequestsToTheViews();

// The camera of the orthographic view `viewId` (1 to 6) on its just opened composite: the
// view's ViewCamera (views/view_table.h), projected
// orthographically with a field of 10; the wireframe quality for the top and bottom
// views; and 250 pixels for the view, showing 20 world units the first time it opens
// (afterwards it keeps its zoom and pan, views/geometry.h). Steps on objects the
// composite lacks are skipped.
void setUpOrthoView(ViewWindow& view, int viewId);

// The camera and lights of the perspective view on its just opened composite: the camera
// turned by (45, -45, 0) and moved by (10, 10, -10), then by its zoom and framing when it
// has any (placePerspectiveCamera, views/framing.h); an ambient light of 0.1; the flat
// quality (FlatQuality); a directional light of 0.5 turned 45 degrees about x and moved by
// (0, 1, -5); and `spot`, a white spot light moved by (0, 10, -10), all on new frames
// under `scene`'s root, in that order. The editor's "Perspective" view and the
// command-line tool's perspective picture both go through here, so that they show the
// same picture. Steps that fail are skipped, as they are when the view opens.
void setUpPerspectiveView(ViewWindow& view, SceneRoot& scene, LightHolder& spot);
