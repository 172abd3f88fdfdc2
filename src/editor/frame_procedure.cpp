#include "editor/frame_procedure.h"

#include "editor/app_dialogs.h"
#include "editor/autosave.h"
#include "editor/recent_files.h"
#include "editor/scene_dialogs.h"
#include "editor/settings.h"
#include "editor/startup.h"
#include "editor/unsaved_work.h"
#include "editor/view_windows.h"
#include "editor/workspace.h"
#include "framework/app_window.h"
#include "scene/editing.h"
#include "scene/history.h"
#include "scene/holders.h"
#include "scene/model.h"
#include "views/framing.h"
#include "views/interaction.h"
#include "views/view_options.h"
#include "views/view_window.h"

#include <array>
#include <string>
#include <utility>

namespace {

using platform::LRESULT;
using platform::WPARAM;

void toggleView(ViewId viewId) {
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

void toggleOption(int& flag, int command) {
    if (flag != 0) {
        frameWindow.uncheckMenuItem(command);
        flag = 0;
    } else {
        frameWindow.checkMenuItem(command);
        flag = 1;
    }
    requestRedraw(RedrawOrthographicViews);
}

// The views move on the screen with the frame, and they present into their
// screenClientRect, so it must be current before the next redraw pass.
void refreshOpenViews() {
    for (const ViewId viewId : FrameMoveOrder)
        if (viewWindow(viewId).isOpen != 0)
            viewAppWindow(viewId).refreshGeometry();
}

void closeSequence() {
    for (const ViewFacts& view : Views)
        if (view.composite->isOpen != 0)
            viewAppWindow(view.id).postClose();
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
        requestRedraw(RedrawAllViews);
}

// Returns false when the command ends without default processing.
bool runCommand(WPARAM command) {
    switch (command) {
    case NewCommand:
        if (confirmUnsavedWork() == 1) {
            newScene();
            clearHistory();
            setSceneFileName("");
            rememberSceneAsSaved();
            requestRedraw(RedrawAllViews);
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
            requestRedraw(RedrawAllViews);
        }
        break;
    case ImportCommand:
        // One step, the file's whole mesh; a cancelled or refused import records none.
        beginStep(StepName::Import);
        if (importMesh() == 1)
            requestRedraw(RedrawAllViews);
        finishStep();
        break;
    case ExportCommand:
        exportMesh();
        break;
    case QuitCommand:
        frameWindow.postClose();
        return false;
    case CopyCommand:
        recorded(StepName::Copy, [] { copyDialog.show(DialogWindow::Modal); });
        requestRedraw(RedrawOrthographicViews);
        break;
    case DeleteCommand:
        recorded(StepName::Delete, deleteSelectedFaces);
        break;
    case InvertCommand:
        recorded(StepName::Invert, invertSelection);
        requestRedraw(RedrawOrthographicViews);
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
    case BottomViewCommand:
    case RightViewCommand:
    case LeftViewCommand:
    case FrontViewCommand:
    case BackViewCommand:
    case PerspectiveCommand:
        toggleView(viewOfCommand(static_cast<int>(command)));
        break;
    case AllViewsCommand:
        for (const ViewFacts& view : Views)
            if (view.composite->isOpen != 1)
                toggleView(view.id);
        arrangeViews();
        break;
    case ArrangeCommand:
        arrangeViews();
        break;
    case FaceCommand:
        recorded(StepName::CreateFace, createFaceFromSelection);
        requestRedraw(RedrawAllViews);
        break;
    case MeshCommand:
        recorded(StepName::Grid, generateGrid);
        requestRedraw(RedrawAllViews);
        break;
    case StopCommand:
        meshFrame.setRotation(0, 0, 0);
        spinning = 0;
        requestRedraw(RedrawAllViews);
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
    case FrameSceneCommand:
        frameOrthoViews();
        if (perspectiveView.isOpen != 0)
            framePerspectiveView(perspectiveView);
        break;
    case InitialViewCommand:
        resetOrthoViews();
        // A closed perspective view opens again with the set-up's camera.
        resetPerspectiveView(perspectiveView);
        break;
    default: // "Coller", the window-list entries and every other number
        if (isRecentFileCommand(static_cast<int>(command)))
            openRecentFile(static_cast<int>(command));
        break;
    }
    return true;
}

} // namespace

std::string undoItemText() {
    return canUndo() ? std::string("&Annuler ") + stepText(undoName()) : "&Annuler";
}

std::string redoItemText() {
    return canRedo() ? std::string("&Rétablir ") + stepText(redoName()) : "&Rétablir";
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
        readFramePlace();
        closeSequence();
        const LRESULT result = platform::DefWindowProcA(window, message, wParam, lParam);
        // The views' windows noted their places as they went.
        saveSettings();
        // The views went with the frame, and the close requests posted to them are never
        // taken: their composites let go of what they hold now, so that the last redraw
        // pass has nothing to draw into windows that no longer exist.
        for (const ViewFacts& view : Views)
            view.composite->close();
        return result;
    }
    case platform::WM_MOVE:
        frameWindow.refreshGeometry();
        refreshOpenViews();
        requestRedraw(RedrawOrthographicViews);
        break;
    case platform::WM_SIZE:
        frameWindow.refreshAndFitClient(static_cast<int>(lParam & 0xFFFF),
                                        static_cast<int>((lParam >> 16) & 0xFFFF));
        refreshOpenViews();
        requestRedraw(RedrawOrthographicViews);
        break;
    default:
        break;
    }
    return platform::DefWindowProcA(window, message, wParam, lParam);
}
