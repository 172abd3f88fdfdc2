// Opening the six orthographic views' windows, and each view's window and main-menu
// command.
#pragma once

class AppWindow;

// Opens the orthographic view `viewId` (1 to 6): its window as an MDI child of the frame
// at its place (editor/workspace.h: (0, 0) until it has been somewhere), 256 x 275 with caption and
// close box; its composite on that window, set up by setUpOrthoView (views/view_window.h). Marks it
// for redraw and sets isOpen. Assumes the view is closed.
void openView(int viewId);

// The view's AppWindow and the main-menu command that toggles it, by ViewId (1 to 6).
AppWindow& viewAppWindow(int viewId);
int viewCommand(int viewId);
