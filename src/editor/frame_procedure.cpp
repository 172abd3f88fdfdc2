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
#include "scene/holders.h"
#include "scene/model.h"
#include "views/framing.h"
#include "views/view_options.h"
#include "views/view_window.h"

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

// Returns false when the command ends without default processing.
bool runCommand(WPARAM command) {
    switch (command) {
    case NewCommand:
        if (confirmUnsavedWork() == 1) {
            newScene();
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
            if (loadScene() == 1)
                rememberSceneAsSaved();
            requestRedraw(RedrawAllViews);
        }
        break;
    case ImportCommand:
        if (importMesh() == 1)
            requestRedraw(0);
        break;
    case ExportCommand:
        exportMesh();
        break;
    case QuitCommand:
        frameWindow.postClose();
        return false;
    case CopyCommand:
        copyDialog.show(DialogWindow::Modal);
        requestRedraw(RedrawOrthographicViews);
        break;
    case DeleteCommand:
        deleteSelectedFaces();
        break;
    case InvertCommand:
        invertSelection();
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
        createFaceFromSelection();
        requestRedraw(RedrawAllViews);
        break;
    case MeshCommand:
        generateGrid();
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
