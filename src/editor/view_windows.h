// The views' windows: the editor's row of each view, indexed by ViewId as the views' own
// rows (views/view_table.h) are, and opening a view with its window and composite.
#pragma once

#include "platform/window.h"
#include "views/view_table.h"

class AppWindow;
class WindowClass;

struct ViewWindowFacts {
    AppWindow* window;           // reused each time the view opens
    WindowClass* windowClass;    // registered at start-up under the view's className
    platform::WNDPROC procedure; // the window procedure of that class
    int command;                 // the "Vues" item that toggles the view
};

// The editor's row of a view. Assumes 1 <= viewId <= 7.
const ViewWindowFacts& viewWindowFacts(ViewId viewId);

// The view's AppWindow and the main-menu command that toggles it. Assume 1 <= viewId <= 7.
AppWindow& viewAppWindow(ViewId viewId);
int viewCommand(ViewId viewId);

// The view whose "Vues" item is `command`, or NoView when no view has it.
ViewId viewOfCommand(int command);

// Opens the view `viewId` (1 to 7): its window as an MDI child of the frame at its place
// (editor/workspace.h: (0, 0) until it has been somewhere),
// 256 x 275 with caption and close box, titled and classed by its row; its composite on
// that window, set up by setUpOrthoView, or for the perspective view by
// setUpPerspectiveView with spotLight (views/view_window.h). Marks it for redraw and sets
// isOpen. Assumes the view is closed.
void openView(ViewId viewId);
