// The frame's status bar: the current tool, the counts of the model and the world
// position under the mouse in the view under it.
#pragma once

#include "platform/window.h"

#include <string>

// Creates the status bar along the bottom of the frame (the MDI client then covers the
// client area above it) with its three parts, and shows the current state. Assumes the
// frame exists and viewPopupMenu is loaded.
void createStatusBar();

// Brings the status bar up to date after the main loop handled `message`: the tool and
// the counts always, the position after a mouse move (an orthographic view's own, or none
// over any other window). Texts that have not changed are not sent again. Does nothing
// without a status bar.
void updateStatusBar(const platform::MSG& message);

// The texts as the status bar shows them.
std::string statusToolText();
// "225 vertex, 392 faces, 4 sélectionnés, 0 faces sélectionnées".
std::string statusCountsText();
// "Dessus : x 1.250000, y 0.000000, z -3.500000" (view's name, then mouseWorld).
std::string statusPositionText(int viewId);

// The status bar's window, for tests; null before createStatusBar and after the frame
// went.
platform::HWND statusBarWindow();
