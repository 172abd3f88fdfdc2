// Commands of the retained-mode renderer: the perspective picture, its quality and the
// turns of the mesh.
#include "kvl.h"

#include "png.h"
#include "rm/d3drm.h"
#include "scene/holders.h"
#include "views/view_options.h"
#include "views/view_window.h"

#include <array>
#include <string>

namespace kvl {

namespace {

const Command& commandNamed(std::string_view name);

// The perspective view opens with flat quality; `set quality` changes what kvl renders.
rm::D3DRMRENDERQUALITY perspectiveQuality = rm::D3DRMRENDER_FLAT;

// The perspective view as the editor opens and redraws it, on surfaces of no window: the
// same set-up of camera and lights, the viewport's Clear, the (5, 5, 5) fill, Render and
// Update; kvl's quality in place of the view's own.
struct PerspectivePicture {
    ViewWindow view;
    LightHolder spot; // the editor's spotLight is left alone

    ~PerspectivePicture() {
        // Closing takes the camera and the view's lights out of the scene; the spot light
        // goes the same way, so that pictures do not gather lights.
        view.close();
        spot.releaseLight();
        if (spot.carrier.frame != nullptr && spot.carrier.frame->parent() != nullptr)
            spot.carrier.frame->parent()->DeleteChild(spot.carrier.frame);
        spot.carrier.releaseFrame();
    }

    bool draw() {
        constexpr int Size = 250;
        view.openWithoutWindow(sceneRoot, Size, Size, desktopBitsPerPixel);
        if (view.devicePart.device == nullptr || view.viewportPart.viewport == nullptr)
            return false;
        setUpPerspectiveView(view, sceneRoot, spot);
        view.setQuality(perspectiveQuality);
        if (view.clear(5, 5, 5) == 0)
            return false;
        return view.renderScene() == 1;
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
    if (!writeSurfacePng(picture.view.surface, path))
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
