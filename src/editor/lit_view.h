// The perspective view: the seventh view, drawn wholly by the retained-mode renderer. The
// whole scene seen from above, in front of and to the right of the origin, lit by an
// ambient, a directional and a spot light, with solid flat-shaded faces. The arrow keys
// turn the mesh in 5-degree steps about the world's axes, Escape puts it back, and the
// main menu's "Start" lets it spin one step per message. Every turn is applied to
// meshFrame, so the cameras and lights stay where they are and the orthographic views,
// which draw the model's own coordinates, do not change.
#pragma once

#include "platform/window.h"

// Opens the view: its window as an MDI child of the frame at its place (editor/workspace.h:
// (0, 0) until it has been somewhere), 256 x 275, titled
// "Perspective"; its composite on that window with the camera, the flat quality (136) and
// the three lights of setUpPerspectiveView (views/view_window.h), the spot light being
// spotLight. Marks it for redraw and sets isOpen. Assumes the view is closed.
void openPerspectiveView();

// The window procedure of "ClassFenetrePERSPECTIVE". Messages it does not end itself go on
// to the default MDI child handling.
platform::LRESULT perspectiveViewProcedure(platform::HWND window, platform::UINT message,
                                           platform::WPARAM wParam, platform::LPARAM lParam);

// One step of the spin: the mesh turns 5 degrees about the world's y axis. The main loop
// calls it once per pass while the view is open and spinning is set, then marks the view.
void spinTick();
