// The program's four dialog boxes: mouse position (modeless), About (modal), face
// editing (modeless) and vertex copy (modal), with their procedures.
#pragma once

#include "editor/command_ids.h"
#include "framework/dialog_window.h"

class AppWindow;

extern DialogWindow positionDialog; // "POSITIONDLG"
extern DialogWindow aboutDialog;    // "ABOUTDLG"
extern DialogWindow faceDialog;     // "EDITFACEDLG"
extern DialogWindow copyDialog;     // "COPYDLG"

// 1 while the face dialog exists, 0 otherwise; guards against a second face dialog.
extern int faceDialogOpen;

// Position dialog: on a close request clears the check mark of "Position de la souris"
// and ends the dialog (its window becomes none). Returns 0 for every message.
platform::INT_PTR positionDialogProcedure(platform::HWND dialog, platform::UINT message,
                                          platform::WPARAM wParam, platform::LPARAM lParam);
// About box: ends with 0 on a close request (its only way out). Returns 0 always.
platform::INT_PTR aboutDialogProcedure(platform::HWND dialog, platform::UINT message,
                                       platform::WPARAM wParam, platform::LPARAM lParam);
// Face dialog: the three colour bars (0 to 255, starting at 50) mirrored into their
// edit boxes with a preview of the colour, OK colouring the selected faces with the
// boxes' values (above 255 taken as 255), "Inverser" flipping them, "Cancel" and the
// close box closing the dialog. Every message first makes the dialog faceDialog's window.
platform::INT_PTR faceDialogProcedure(platform::HWND dialog, platform::UINT message,
                                      platform::WPARAM wParam, platform::LPARAM lParam);
// Copy dialog: OK copies the selected vertices by the offsets typed in its three boxes
// (text that is no number counts as 0) and ends; "Cancel" (and Escape) ends without
// copying; the close box destroys it without copying.
platform::INT_PTR copyDialogProcedure(platform::HWND dialog, platform::UINT message,
                                      platform::WPARAM wParam, platform::LPARAM lParam);

// Start-up's initialisation of the four dialogs, in the order position, About, face,
// copy, each owned by `owner` (the frame window).
void initDialogs(AppWindow* owner);

// Writes the mouse's world position (X, Y, Z) and its pixel position in the view (SX,
// SY) into the position dialog, "%f" with "." as the decimal point. Nothing happens
// while the dialog is not shown. Called on every mouse move in a view.
void showMousePosition();

// The refusal of a desktop that is neither at 16 nor at 24 bits per pixel: the text on a
// line of standard error, then a message box belonging to no window, with one OK button.
// Returns when the user has closed the box.
inline constexpr const char* DepthRefusalText =
    "Vous devez configurer votre bureau avec 16 ou 24bits de profondeurs de couleur.";
inline constexpr const char* DepthRefusalCaption = "Attention...";
void showDepthRefusal();
