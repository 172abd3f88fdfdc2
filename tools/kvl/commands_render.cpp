// Commands of the retained-mode renderer: the perspective picture, its quality and the
// turns of the mesh.
#include "kvl.h"

#include "app/app_state.h"
#include "png.h"
#include "retained/holders.h"
#include "rm/d3drm.h"
#include "views/draw_surface.h"
#include "views/offscreen.h"

#include <array>
#include <string>

namespace kvl {

namespace {

using platform::FAILED;

const Command& commandNamed(std::string_view name);

// The perspective view opens with flat quality; `set quality` changes what kvl renders.
rm::D3DRMRENDERQUALITY perspectiveQuality = rm::D3DRMRENDER_FLAT;

// Takes a frame made for one picture out of the scene again, so that pictures do not
// gather cameras and lights.
void removeFromScene(FrameHolder& holder) {
    if (holder.frame != nullptr && holder.frame->parent() != nullptr)
        holder.frame->parent()->DeleteChild(holder.frame);
    holder.releaseFrame();
}

struct PerspectivePicture {
    OffscreenWindow target;
    DrawSurface surface;
    rm::IDirect3DRMDevice* device = nullptr;
    rm::IDirect3DRMViewport* viewport = nullptr;
    FrameHolder camera;
    LightHolder ambientLight;
    LightHolder directionalLight;
    LightHolder spot;

    ~PerspectivePicture() {
        if (viewport != nullptr)
            viewport->Release();
        if (device != nullptr)
            device->Release();
        removeFromScene(camera);
        for (LightHolder* holder : {&ambientLight, &directionalLight, &spot}) {
            holder->releaseLight();
            removeFromScene(holder->carrier);
        }
        surface.releaseAll();
        surface.window = nullptr; // `target` goes before the surface's destructor runs
    }

    // The view's opening and one redraw: camera and lights as the perspective view sets
    // them up, the viewport's Clear, the (5, 5, 5) fill, Render and Update.
    bool draw() {
        constexpr int Size = 250;
        target.prepare(Size, Size, desktopBitsPerPixel);
        if (surface.createForWindow(&target.window) == 0)
            return false;
        if (FAILED(sceneRoot.rm->CreateDeviceFromSurface(nullptr, surface.directDraw,
                                                         surface.backSurface, &device)))
            return false;
        device->SetQuality(perspectiveQuality);
        camera.createFrame(sceneRoot, sceneRoot.root);
        camera.rotateBy(45, -45, 0);
        camera.translateBy(10, 10, -10);
        if (FAILED(sceneRoot.rm->CreateViewport(device, camera.frame, 0, 0, device->GetWidth(),
                                                device->GetHeight(), &viewport)))
            return false;
        ambientLight.createLight(sceneRoot, LightAmbient, 0.1f, 0.1f, 0.1f);
        directionalLight.createLight(sceneRoot, LightDirectional, 0.5f, 0.5f, 0.5f);
        directionalLight.rotateBy(45, 0, 0);
        directionalLight.translateBy(0, 1, -5);
        spot.createLight(sceneRoot, LightSpot, 1, 1, 1);
        spot.translateBy(0, 10, -10);

        viewport->Clear();
        if (surface.fillBack(packColour(5, 5, 5, desktopBitsPerPixel)) == 0)
            return false;
        if (FAILED(viewport->Render(sceneRoot.root.frame)))
            return false;
        return !FAILED(device->Update());
    }
};

Outcome runRender(Words arguments) {
    if (arguments.size() != 2 || arguments[0] != "perspective")
        return wrongArguments(commandNamed("render"));
    buildRetainedScene();
    if (sceneRoot.rm == nullptr)
        return failed("kvl: no retained-mode scene");
    const std::string path(arguments[1]);
    PerspectivePicture picture;
    if (!picture.draw())
        return failed("kvl: cannot render the perspective view");
    if (!writeSurfacePng(picture.surface, path))
        return failed("kvl: cannot write " + path);
    return ok();
}

Outcome runSet(Words arguments) {
    const Command& set = commandNamed("set");
    if (arguments.size() != 2 || arguments[0] != "quality")
        return wrongArguments(set);
    const auto quality = parseInt(arguments[1]);
    if (!quality)
        return notAnInt(set, arguments, 1);
    if (*quality != int{rm::D3DRMRENDER_WIREFRAME} && *quality != int{rm::D3DRMRENDER_FLAT})
        return badArgument(set, arguments, 1, "is not 64 or 136");
    perspectiveQuality = static_cast<rm::D3DRMRENDERQUALITY>(*quality);
    return ok();
}

Outcome runRotateMesh(Words arguments) {
    if (arguments.size() != 3)
        return wrongArguments(commandNamed("rotateMesh"));
    std::array<int, 3> angles{};
    for (std::size_t i = 0; i < angles.size(); ++i) {
        const auto angle = parseInt(arguments[i]);
        if (!angle)
            return notAnInt(commandNamed("rotateMesh"), arguments, i);
        angles[i] = *angle;
    }
    buildRetainedScene();
    if (meshFrame.rotateBy(angles[0], angles[1], angles[2]) == 0)
        return failed("kvl: cannot turn the mesh");
    return ok();
}

Outcome runResetMesh(Words arguments) {
    if (!arguments.empty())
        return wrongArguments(commandNamed("resetMesh"));
    buildRetainedScene();
    if (meshFrame.setRotation(0, 0, 0) == 0)
        return failed("kvl: cannot turn the mesh");
    return ok();
}

const std::array commands{
    Command{"render", "perspective PATH", runRender},
    Command{"set", "quality 64|136", runSet},
    Command{"rotateMesh", "AX AY AZ", runRotateMesh},
    Command{"resetMesh", "", runResetMesh},
};

const Command& commandNamed(std::string_view name) {
    return findCommand(commands, name);
}

} // namespace

std::span<const Command> renderCommands() {
    return commands;
}

} // namespace kvl
