#include "editor/frame_procedure.h"

#include "editor/app_dialogs.h"
#include "editor/lit_view.h"
#include "editor/ortho_views.h"
#include "editor/scene_dialogs.h"
#include "editor/startup.h"
#include "editor/unsaved_work.h"
#include "framework/app_window.h"
#include "scene/editing.h"
#include "scene/history.h"
#include "scene/holders.h"
#include "scene/model.h"
#include "views/interaction.h"
#include "views/view_options.h"
#include "views/view_window.h"

#include <array>
#include <string>
#include <utility>

namespace {

using platform::LRESULT;
using platform::WPARAM;

void toggleOrthoView(int viewId) {
    const int command = viewCommand(viewId);
    ViewWindow& view = viewWindow(viewId);
    if (view.isOpen == 1) {
        frameWindow.uncheckMenuItem(command);
        view.close();
        viewAppWindow(viewId).postClose();
    } else {
        frameWindow.checkMenuItem(command);
        openView(viewId);
    }
}

void togglePerspectiveView() {
    if (perspectiveView.isOpen == 1) {
        frameWindow.uncheckMenuItem(PerspectiveCommand);
        perspectiveView.close();
        perspectiveAppWindow.postClose();
    } else {
        frameWindow.checkMenuItem(PerspectiveCommand);
        openPerspectiveView();
    }
}

void toggleOption(int& flag, int command) {
    if (flag != 0) {
        frameWindow.uncheckMenuItem(command);
        flag = 0;
    } else {
        frameWindow.checkMenuItem(command);
        flag = 1;
    }
    requestRedraw(1);
}

// The views move on the screen with the frame, and they present into their
// screenClientRect, so it must be current before the next redraw pass.
void refreshOpenViews() {
    constexpr std::array<int, 6> order = {1, 6, 5, 2, 4, 3};
    for (const int viewId : order)
        if (viewWindow(viewId).isOpen != 0)
            viewAppWindow(viewId).refreshGeometry();
    if (perspectiveView.isOpen != 0)
        perspectiveAppWindow.refreshGeometry();
}

void closeSequence() {
    constexpr std::array<int, 6> order = {1, 2, 3, 4, 5, 6};
    for (const int viewId : order)
        if (viewWindow(viewId).isOpen != 0)
            viewAppWindow(viewId).postClose();
    if (perspectiveView.isOpen != 0)
        perspectiveAppWindow.postClose();
    quitRequested = 1;
    // A close by the close box arrives while the loop waits for a message: this one lets
    // it see quitRequested. It goes to no window.
    platform::PostMessageA(nullptr, platform::WM_NULL, 0, 0);
}

// `operation` as one step of the history.
template <class Operation>
void recorded(StepName name, Operation operation) {
    beginStep(name);
    operation();
    finishStep();
}

// Undo and redo take back or do again a whole step: never half a drag or half a fence.
void takeHistoryStep(int (*take)()) {
    if (dragActive || fenceActive)
        return;
    if (take() == 1)
        requestRedraw(0);
}

// Returns false when the command ends without default processing.
bool runCommand(WPARAM command) {
    switch (command) {
    case NewCommand:
        if (confirmUnsavedWork() == 1) {
            newScene();
            clearHistory();
            rememberSceneAsSaved();
            requestRedraw(0);
        }
        break;
    case SaveCommand:
        if (saveScene() == 1)
            rememberSceneAsSaved();
        break;
    case LoadCommand:
        // The file is chosen, read and checked before anything is replaced: cancelling or
        // a bad file leaves the scene as it was.
        if (confirmUnsavedWork() == 1) {
            if (loadScene() == 1) {
                clearHistory();
                rememberSceneAsSaved();
            }
            requestRedraw(0);
        }
        break;
    case QuitCommand:
        frameWindow.postClose();
        return false;
    case CopyCommand:
        recorded(StepName::Copy, [] { copyDialog.show(DialogWindow::Modal); });
        requestRedraw(1);
        break;
    case DeleteCommand:
        recorded(StepName::Delete, deleteSelectedFaces);
        break;
    case InvertCommand:
        recorded(StepName::Invert, invertSelection);
        requestRedraw(1);
        break;
    case MouseAxesCommand:
        toggleOption(showMouseAxes, MouseAxesCommand);
        break;
    case RulesCommand:
        toggleOption(showRulers, RulesCommand);
        break;
    case PositionCommand:
        if (positionDialog.window == nullptr) {
            positionDialog.show(DialogWindow::Modeless);
            frameWindow.checkMenuItem(PositionCommand);
        }
        break;
    case TopViewCommand:
        toggleOrthoView(1);
        break;
    case BottomViewCommand:
        toggleOrthoView(2);
        break;
    case RightViewCommand:
        toggleOrthoView(4);
        break;
    case LeftViewCommand:
        toggleOrthoView(3);
        break;
    case FrontViewCommand:
        toggleOrthoView(5);
        break;
    case BackViewCommand:
        toggleOrthoView(6);
        break;
    case PerspectiveCommand:
        togglePerspectiveView();
        break;
    case FaceCommand:
        recorded(StepName::CreateFace, createFaceFromSelection);
        requestRedraw(0);
        break;
    case MeshCommand:
        recorded(StepName::Grid, generateGrid);
        requestRedraw(0);
        break;
    case StopCommand:
        meshFrame.setRotation(0, 0, 0);
        spinning = 0;
        requestRedraw(0);
        break;
    case StartCommand:
        spinning = 1;
        break;
    case UndoCommand:
        takeHistoryStep(undoStep);
        break;
    case RedoCommand:
        takeHistoryStep(redoStep);
        break;
    case AboutCommand:
        aboutDialog.show(DialogWindow::Modal);
        break;
    default: // "Coller", the window-list entries and every other number
        break;
    }
    return true;
}

} // namespace

std::string undoItemText() {
    return canUndo() ? std::string("Annuler ") + stepText(undoName()) : "Annuler";
}

std::string redoItemText() {
    return canRedo() ? std::string("Rétablir ") + stepText(redoName()) : "Rétablir";
}

void refreshHistoryItems() {
    const platform::HMENU menu = platform::GetMenu(frameWindow.hwnd);
    if (menu == nullptr)
        return;
    const std::array<std::pair<platform::UINT, std::pair<std::string, bool>>, 2> items{{
        {UndoCommand, {undoItemText(), canUndo()}},
        {RedoCommand, {redoItemText(), canRedo()}},
    }};
    for (const auto& [command, wanted] : items) {
        const auto& [text, enabled] = wanted;
        char shown[64] = {};
        platform::GetMenuStringA(menu, command, shown, sizeof shown, platform::MF_BYCOMMAND);
        const bool greyed = (platform::GetMenuState(menu, command, platform::MF_BYCOMMAND) &
                             platform::MF_GRAYED) != 0;
        if (text == shown && greyed != enabled)
            continue;
        platform::ModifyMenuA(menu, command,
                              platform::MF_BYCOMMAND | platform::MF_STRING |
                                  (enabled ? platform::MF_ENABLED : platform::MF_GRAYED),
                              command, text.c_str());
    }
}

int historyCommandOfKey(const platform::MSG& message) {
    if (message.message != platform::WM_KEYDOWN || (message.keyState & platform::MK_CONTROL) == 0)
        return 0;
    const bool shift = (message.keyState & platform::MK_SHIFT) != 0;
    if (message.wParam == 'Z')
        return shift ? RedoCommand : UndoCommand;
    if (message.wParam == 'Y' && !shift)
        return RedoCommand;
    return 0;
}

LRESULT frameWindowProcedure(platform::HWND window, platform::UINT message, WPARAM wParam,
                             platform::LPARAM lParam) {
    switch (message) {
    case platform::WM_COMMAND:
        if (!runCommand(wParam))
            return 0;
        break;
    case platform::WM_KEYDOWN:
        if (wParam == platform::VK_ESCAPE) {
            platform::PostMessageA(window, platform::WM_CLOSE, 0, 0);
            return 0;
        }
        break;
    case platform::WM_CLOSE: {
        if (confirmUnsavedWork() == 0)
            return 0;
        closeSequence();
        const LRESULT result = platform::DefWindowProcA(window, message, wParam, lParam);
        // The views went with the frame, and the close requests posted to them are never
        // taken: their composites let go of what they hold now, so that the last redraw
        // pass has nothing to draw into windows that no longer exist.
        for (int viewId = 1; viewId <= 6; ++viewId)
            viewWindow(viewId).close();
        perspectiveView.close();
        return result;
    }
    case platform::WM_MOVE:
        frameWindow.refreshGeometry();
        refreshOpenViews();
        requestRedraw(1);
        break;
    case platform::WM_SIZE:
        frameWindow.refreshAndFitClient(static_cast<int>(lParam & 0xFFFF),
                                        static_cast<int>((lParam >> 16) & 0xFFFF));
        refreshOpenViews();
        requestRedraw(1);
        break;
    default:
        break;
    }
    return platform::DefWindowProcA(window, message, wParam, lParam);
}
