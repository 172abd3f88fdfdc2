// Input in the six orthographic views: the window procedure shared by their windows, which
// turns mouse, keyboard and pop-up menu input into editing (choosing the tool, creating
// vertices, picking, fencing, dragging the selection), and the tool cursor.
//
// The six views share one tool, one drag and one fence (views/interaction.h). The
// procedures never draw: they change the model and that state, then mark views for the
// main loop's redraw pass (requestRedraw, or only the view under the mouse for the mouse
// axes). The fence's rectangle is drawn in every view, so all six follow it.
#pragma once

#include "editor/command_ids.h"
#include "platform/window.h"
#include "views/geometry.h"
#include "views/interaction.h"

#include <array>

// Start-up loads these (cursors "NORMAL", "MIRE", "SELECTFACE", "CREATEVERTEX", "SHARE",
// "CROSS", "ALLDIRECTION", "UPDOWN", "RIGHTLEFT", "PROFONDEUR", "FENCE" in that order, and
// the first pop-up of the menu "SUBMENU1"). Null until then: SetCursor(null) hides the
// cursor and TrackPopupMenu(null, ...) opens nothing.
constexpr int CursorCount = FenceCursor + 1;
extern std::array<platform::HCURSOR, CursorCount> CursorTable;
extern platform::HMENU viewPopupMenu;

// The CursorTable index shown in each tool: CROSS, ALLDIRECTION, RIGHTLEFT, UPDOWN,
// PROFONDEUR, MIRE, SELECTFACE, FENCE for CreateVertex .. Fence.
int toolCursorIndex(ToolMode mode);

// currentCursor := toolCursorIndex(toolMode), and that cursor is shown at once.
void setToolCursor();

// The window procedure of the orthographic view `view` (1 to 6), as the six procedures
// below call it. Every message first makes `view` the lastView. Mouse messages read the
// client position from lParam (mouseToWorld) and the button and modifier flags from wParam.
//   WM_MOUSEMOVE     the position dialog follows the mouse; the view is marked while the
//                    mouse axes are shown. With the left button held: a drag step while a
//                    move drag is active in a move mode, or all six views marked while
//                    fencing in Fence. Without it: endDragAndFence().
//   WM_LBUTTONDOWN   a move mode with a selection starts (or carries on) the drag; Fence
//                    empties both selections, anchors the fence at the mouse and marks the
//                    six views.
//   WM_LBUTTONUP     by tool: a vertex at the mouse; the end of the drag with its last
//                    step; a vertex pick or a face pick (the selection is kept only when
//                    wParam is exactly MK_CONTROL); the fence selection from the anchor,
//                    with the six views marked. Then endDragAndFence(), whatever the tool.
//   WM_RBUTTONUP     the pop-up menu centred on the mouse; its choice comes back here as
//                    WM_COMMAND.
//   WM_MOUSEWHEEL    zooms this view about the mouse by whole notches (views/framing.h),
//                    marking only this view; the mouse's world position follows.
//   WM_MBUTTONDOWN   starts a pan of this view; each WM_MOUSEMOVE with MK_MBUTTON then
//   WM_MBUTTONUP     moves its picture with the mouse (before the move's other handling)
//                    and marks only this view. The release, a move without the button or
//                    closing the view ends it.
//   WM_COMMAND       the pop-up commands above, on the low word of wParam; a command that
//                    chooses a tool first calls endDragAndFence().
//   WM_KEYDOWN       Tab steps the tool CreateVertex -> ... -> SelectFace -> CreateVertex
//                    (from Fence to CreateVertex), after endDragAndFence().
//   WM_SETCURSOR     shows the current tool cursor.
//   WM_NCPAINT, WM_MOVE, WM_SIZE   an open view is marked for redraw (after a move or a
//                    size its window's screen rectangle is read again).
//   WM_ACTIVATE, WM_PAINT          handed to the view's composite.
//   WM_CLOSE         endDragAndFence() when this is the dragView; the composite is
//                    released and the view's "Vues" check mark cleared; the default
//                    handling then destroys the window.
// Returns what DefMDIChildProcA returns for the message, except for WM_ACTIVATE and
// WM_PAINT when the composite could not handle them: then what DefWindowProcA returns.
// A drag carried into another view with the left button held goes on there with that
// view's axes. Assumes isOrthoView(view).
platform::LRESULT ViewInputHandler(ViewId view, platform::HWND window, platform::UINT message,
                                   platform::WPARAM wParam, platform::LPARAM lParam);

// Ends a move drag in progress without a further step, and a fence in progress without
// selecting anything (the six views are marked, so that its rectangle goes from all of
// them); dragView becomes 0. The history's step of the drag or the fence, from its press
// on, is recorded now (the selections a fence emptied at its press included). Does nothing else
// when neither is in progress. The main loop calls it after every left-button release it takes,
// wherever the release went (a view, the MDI client, a dialog, or no window when it fell on no
// client area), so that no drag outlives the button.
void endDragAndFence();

// The procedures that start-up registers for the classes "ClassFenetreTOP",
// "ClassFenetreBOTTOM", "ClassFenetreLEFT", "ClassFenetreRIGHT", "ClassFenetreFRONT" and
// "ClassFenetreBACK".
platform::LRESULT topViewProcedure(platform::HWND window, platform::UINT message,
                                   platform::WPARAM wParam, platform::LPARAM lParam);
platform::LRESULT bottomViewProcedure(platform::HWND window, platform::UINT message,
                                      platform::WPARAM wParam, platform::LPARAM lParam);
platform::LRESULT leftViewProcedure(platform::HWND window, platform::UINT message,
                                    platform::WPARAM wParam, platform::LPARAM lParam);
platform::LRESULT rightViewProcedure(platform::HWND window, platform::UINT message,
                                     platform::WPARAM wParam, platform::LPARAM lParam);
platform::LRESULT frontViewProcedure(platform::HWND window, platform::UINT message,
                                     platform::WPARAM wParam, platform::LPARAM lParam);
platform::LRESULT backViewProcedure(platform::HWND window, platform::UINT message,
                                    platform::WPARAM wParam, platform::LPARAM lParam);
