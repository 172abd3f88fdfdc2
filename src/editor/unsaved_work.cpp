#include "editor/unsaved_work.h"

#include "editor/autosave.h"
#include "editor/frame_procedure.h"
#include "editor/scene_dialogs.h"
#include "platform/message_box.h"
#include "scene/scene_file.h"

#include <cstdint>
#include <vector>

namespace {

// The file image of the scene as last saved, loaded or emptied.
std::vector<std::uint8_t>& savedImage() {
    static std::vector<std::uint8_t> image;
    return image;
}

} // namespace

void rememberSceneAsSaved() {
    savedImage() = encodeScene();
    discardRecoveryFile();
}

void forgetSavedScene() {
    // No scene encodes to nothing: its header alone has bytes.
    savedImage().clear();
}

bool sceneHasUnsavedChanges() {
    return differsFromSavedScene(encodeScene());
}

bool differsFromSavedScene(const std::vector<std::uint8_t>& image) {
    return image != savedImage();
}

int confirmUnsavedWork() {
    if (!sceneHasUnsavedChanges())
        return 1;
    switch (platform::MessageBoxA(nullptr, UnsavedWorkText, FrameTitle,
                                  platform::MB_YESNOCANCEL | platform::MB_ICONWARNING)) {
    case platform::IDYES:
        if (saveScene() != 1)
            return 0;
        rememberSceneAsSaved();
        return 1;
    case platform::IDNO:
        return 1;
    default:
        return 0;
    }
}
