// Start-up and the main loop of the editor.
//
// Start-up checks the desktop's depth, loads the view pop-up menu and the cursors,
// registers the eight window classes, creates the frame (maximised, or as the settings of
// the last run say) with its status bar and its keys, packs the ruler colour, builds the
// retained-mode scene, prepares the dialogs, checks "Regles" and applies the rest of the
// settings (editor/settings.h). The loop then
// takes one message at a time and, after each one it dispatched, runs one redraw pass:
// every open orthographic view that is marked, in the order top, bottom, left, right,
// back, front, then the perspective view, then one step of the spin while it is on. The
// marked views are drawn at once on the drawing threads (editor/draw_threads.h) and then
// presented in that order, with the pictures of drawing them one after another.
#pragma once

#include "platform/window.h"

// The perspective view turns once per message while set.
extern int spinning;
// Set by the frame's close handling; the main loop ends after that iteration.
extern int quitRequested;

// What start-up came to.
enum class StartUpResult {
    Running, // the frame is shown: run the main loop
    Refused, // the desktop's depth is neither 16 nor 24 bits; the user has been told
    Failed,  // no frame could be made; the reason has been written to standard error
};

// Runs start-up with the process instance; it sends the editing operations' redraw
// requests to the views and fills viewPopupMenu and CursorTable (views/view_input.h). Refused shows
// the message box "Attention..." and creates nothing else. Assumes the window system has been
// reached (platform start).
StartUpResult startUp(platform::HINSTANCE instance);

// Handles one message taken from the queue. A WM_TIMER goes to the automatic saving
// (autosaveTick, editor/autosave.h) or to its window, and nothing else follows it: no
// redraw pass, so no step of the spin. Otherwise the MDI keys first (such a message is
// followed by no redraw pass), then, for a key pressed in the frame, its MDI client or a view, the
// accelerator table "ACCEL1" (the command goes to the frame's procedure in place of the
// key), else the face dialog's keyboard handling or the window's procedure, then one
// redraw pass and the status bar's update. Returns false when no redraw pass ran: a timer
// message or an MDI key.
bool processMessage(platform::MSG& message);

// One redraw pass, as the loop runs it after each dispatched message: each open view whose
// needsRedraw is set is drawn into its back buffer (the orthographic views by
// paintOrthoView, the perspective view cleared to (5, 5, 5) and rendered: on more than one
// drawing thread prepared, then drawn in 4 to 8 bands of rows at once, the same bytes), all
// of them through runDrawings, so possibly at the same time on different threads while this
// one waits; then, in RedrawOrder, each drawn view is presented and its needsRedraw cleared, and
// after the perspective view's place, while spinning is set and the view is open, one
// spinTick marks it again. A failed present is not retried. Assumes the main thread, and
// that nothing but the drawings runs until they are done.
void redrawPass();

// Takes and handles messages until a close of the frame sets quitRequested; returns the
// wParam of the last message taken, or 0 when that was the close box's WM_SYSCOMMAND.
int runMainLoop();

// Loads the scene file at `path` (relative to the current folder) as "Charger..." does
// once its file is chosen, then has every view redrawn: a good file replaces the scene
// and counts as saved; a refused one shows the load error and leaves the scene as it was.
// Assumes start-up has come to Running.
void openFileOfCommandLine(const char* path);

// The program's entry point (instance, previous instance, command line, show command):
// start-up, the offer of the recovery files (editor/recovery.h), then, when none was
// recovered and the command line is not empty, openFileOfCommandLine with it as the path,
// then the main loop, and at its end the recovery file of the run is removed
// (endAutosave). Returns 0 when the display is refused, 1 when start-up failed, else the
// wParam of the last message taken. The previous instance and the show command are not
// used.
int WinMain(platform::HINSTANCE instance, platform::HINSTANCE previousInstance, char* commandLine,
            int showCommand);
