// The frame window's procedure: every command of the main menu "MENU1", the view toggles
// with their check marks, the display options, the refresh of the open views when the
// frame moves or is resized, and the close sequence.
#pragma once

#include "platform/window.h"

#include <string>

// The frame's caption, also the caption of the unsaved-work question.
inline constexpr const char* FrameTitle = "Kavrel 0.1";

// The commands of "MENU1".
enum MainMenuCommand : int {
    QuitCommand = 40001,        // "Quitter"
    TopViewCommand = 40002,     // "Dessus"
    BottomViewCommand = 40003,  // "Bas"
    RightViewCommand = 40004,   // "Droite"
    LeftViewCommand = 40005,    // "Gauche"
    FrontViewCommand = 40006,   // "Devant"
    BackViewCommand = 40007,    // "Derrière"
    FaceCommand = 40009,        // "Face"
    PerspectiveCommand = 40022, // "Perspective"
    StopCommand = 40030,        // "Stop"
    StartCommand = 40031,       // "Start"
    MouseAxesCommand = 40036,   // "Axe de la souris"
    RulesCommand = 40037,       // "Regles"
    PositionCommand = 40038,    // "Position de la souris"
    MeshCommand = 40039,        // "Mesh"
    AboutCommand = 40040,       // "About"
    CopyCommand = 40041,        // "Copier"
    PasteCommand = 40042,       // "Coller"
    InvertCommand = 40043,      // "Inverser la sélection"
    DeleteCommand = 40044,      // "Suprimer"
    NewCommand = 40045,         // "Nouveau"
    SaveCommand = 40046,        // "Sauvegarder..."
    LoadCommand = 40047,        // "Charger..."
    UndoCommand = 40048,        // "Annuler", then the name of the step
    RedoCommand = 40049,        // "Rétablir", then the name of the step
};

// The texts of the two history items: "Annuler Déplacer", or "Annuler" alone, greyed, when
// there is nothing to undo; the same with "Rétablir".
std::string undoItemText();
std::string redoItemText();
// Gives the frame's "Annuler" and "Rétablir" items the texts above and greys them when
// there is nothing to undo or redo. Only what changed since the last call reaches the
// menu, so the main loop calls it after every message.
void refreshHistoryItems();
// The keys of the history, as the main loop takes them from the frame and the views:
// Ctrl+Z is UndoCommand, Ctrl+Y and Ctrl+Shift+Z RedoCommand, anything else 0.
int historyCommandOfKey(const platform::MSG& message);

// The window procedure of "ClassFenetrePrincipale". Unhandled messages, and handled ones
// unless said otherwise, go on to DefWindowProcA (the ordinary default procedure: the frame
// sizes its MDI client itself).
//   WM_COMMAND  the command in wParam; any other number does nothing. "Quitter" posts a
//               close request and returns 0. "Annuler" and "Rétablir" do nothing while a
//               drag or a fence is in progress; otherwise they undo or redo one step and
//               redraw all views. The commands that change the scene record one step each;
//               "Nouveau" and a load that replaced the scene start a new history.
//   WM_KEYDOWN  Escape posts a close request and returns 0.
//   WM_CLOSE    with unsaved changes, first the question of confirmUnsavedWork: "Annuler"
//               (or a save that did not happen) returns 0 and the program goes on. Then a
//               close request to every open view, quitRequested, and the default
//               processing destroys the frame with its views, whose composites then let go
//               of what they hold.
//   WM_MOVE     the frame's and every open view's screen rectangles, then a redraw of the
//   WM_SIZE     orthographic views; WM_SIZE also stretches the MDI client over the client
//               area.
platform::LRESULT frameWindowProcedure(platform::HWND window, platform::UINT message,
                                       platform::WPARAM wParam, platform::LPARAM lParam);
