// The frame window's procedure: every command of the main menu "MENU1", the view toggles
// with their check marks, the display options, the refresh of the open views when the
// frame moves or is resized, and the close sequence.
#pragma once

#include "editor/command_ids.h"
#include "platform/window.h"

#include <string>

// The frame's caption, also the caption of the unsaved-work question.
inline constexpr const char* FrameTitle = "Kavrel 0.1";

// The texts of the two history items, with their mnemonic: "&Annuler Déplacer", or
// "&Annuler" alone, greyed, when there is nothing to undo; the same with "&Rétablir".
std::string undoItemText();
std::string redoItemText();
// Gives the frame's "Annuler" and "Rétablir" items the texts above and greys them when
// there is nothing to undo or redo. Only what changed since the last call reaches the
// menu, so the main loop calls it after every message.
void refreshHistoryItems();

// The window procedure of "ClassFenetrePrincipale". Unhandled messages, and handled ones
// unless said otherwise, go on to DefWindowProcA (the ordinary default procedure: the frame
// sizes its MDI client itself).
//   WM_COMMAND  the command in wParam; any other number does nothing. "Quitter" posts a
//               close request and returns 0. "Ouvrir toutes les vues" opens every closed
//               view as its own item does, then arranges them; "Disposer les vues"
//               arranges the open ones (editor/workspace.h). A recent file's item loads
//               it (editor/recent_files.h).
//               "Annuler" and "Rétablir" do nothing while a
//               drag or a fence is in progress; otherwise they undo or redo one step and
//               redraw all views. The commands that change the scene record one step each;
//               "Nouveau" and a load that replaced the scene start a new history.
//   WM_KEYDOWN  Escape posts a close request and returns 0.
//   WM_CLOSE    with unsaved changes, first the question of confirmUnsavedWork: "Annuler"
//               (or a save that did not happen) returns 0 and the program goes on. Then a
//               close request to every open view, quitRequested, and the default
//               processing destroys the frame with its views, whose composites then let go
//               of what they hold; last, the settings are stored (editor/settings.h).
//   WM_MOVE     the frame's and every open view's screen rectangles, then a redraw of the
//   WM_SIZE     orthographic views; WM_SIZE also stretches the MDI client over the client
//               area.
platform::LRESULT frameWindowProcedure(platform::HWND window, platform::UINT message,
                                       platform::WPARAM wParam, platform::LPARAM lParam);
