/*
 * Opens an orthographic view and tells which window and menu command belong to a view number. One
 * table ties these together, and the three public functions index it after asserting the range 1
 * to 6. openView makes the window first, then the composite that draws on it.
 */
#include "editor/ortho_views.h"

#include "editor/workspace.h"
#include "framework/app_window.h"
#include "framework/application.h"
#include "framework/window_class.h"
#include "scene/holders.h"
#include "views/view_window.h"

#include <array>
#include <cassert>

namespace {

struct OrthoViewWindow {
    const char* title;
    WindowClass* windowClass;
    AppWindow* appWindow;
    int command; // the "Vues" item that toggles it
};

// Indexed by ViewId; entry 0 unused.
const std::array<OrthoViewWindow, 7>& orthoViewWindows() {
    // The rows follow ViewId, not the menu's order: "Gauche" is row 3 with 40005 and "Droite" row
    // 4 with 40004, so a command cannot be computed from the index.
    static const std::array<OrthoViewWindow, 7> windows = {{
        {nullptr, nullptr, nullptr, 0},
        {"Dessus", &topClass, &topAppWindow, 40002},
        {"Bas", &bottomClass, &bottomAppWindow, 40003},
        {"Gauche", &leftClass, &leftAppWindow, 40005},
        {"Droite", &rightClass, &rightAppWindow, 40004},
        {"Devant", &frontClass, &frontAppWindow, 40006},
        {"Derriere", &backClass, &backAppWindow, 40007},
    }};
    return windows;
}

} // namespace

AppWindow& viewAppWindow(int viewId) {
    assert(viewId >= 1 && viewId <= 6);
    return *orthoViewWindows()[static_cast<std::size_t>(viewId)].appWindow;
}

int viewCommand(int viewId) {
    assert(viewId >= 1 && viewId <= 6);
    return orthoViewWindows()[static_cast<std::size_t>(viewId)].command;
}

void openView(int viewId) {
    assert(viewId >= 1 && viewId <= 6);
    const OrthoViewWindow& entry = orthoViewWindows()[static_cast<std::size_t>(viewId)];
    AppWindow& appWindow = *entry.appWindow;
    appWindow.prepare(256, 275, entry.title, &theApplication, entry.windowClass, &frameWindow, 1);
    // Comes before create, so that the window is made at its remembered place.
    applyViewPlace(appWindow);
    appWindow.setStyleKind(3);
    appWindow.create(0);

    ViewWindow& view = viewWindow(viewId);
    view.open(sceneRoot, &appWindow);
    setUpOrthoView(view, viewId);
    // Set last: until window and composite are both ready, toggleView and refreshOpenViews take
    // the view for closed.
    view.isOpen = 1;
}
