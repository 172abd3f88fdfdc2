// The interaction state shared by the six orthographic views: the current tool, the
// cursor the views show, the move drag and the fence in progress, and the view that
// handled the latest message. One program-wide instance of each.
#pragma once

#include "views/geometry.h"

// The editing tool; the values are those of the Tab cycle (1 to 7) and the pop-up menu.
enum class ToolMode : int {
    CreateVertex = 1,
    MoveXY = 2,
    MoveX = 3,
    MoveY = 4,
    MoveZ = 5,
    SelectVertex = 6,
    SelectFace = 7,
    Fence = 8,
};

extern ToolMode toolMode; // CreateVertex at start
// The cursors of the editor's CursorTable, by their place in it.
enum CursorChoice : int {
    NormalCursor = 0,       // "NORMAL"
    MireCursor = 1,         // "MIRE": picking vertices
    SelectFaceCursor = 2,   // "SELECTFACE"
    CreateVertexCursor = 3, // "CREATEVERTEX"
    ShareCursor = 4,        // "SHARE"
    CrossCursor = 5,        // "CROSS": creating vertices
    AllDirectionCursor = 6, // "ALLDIRECTION": moving in the view's plane
    UpDownCursor = 7,       // "UPDOWN"
    RightLeftCursor = 8,    // "RIGHTLEFT"
    DepthCursor = 9,        // "PROFONDEUR"
    FenceCursor = 10,       // "FENCE"
};
extern int currentCursor; // a CursorChoice; CrossCursor at start
extern bool dragActive;   // a move drag is in progress
extern double dragPrevH;  // world coordinate on the view's horizontal axis, previous step
extern double dragPrevV;  // world coordinate on the view's vertical axis, previous step
extern bool fenceActive;  // a fence is in progress
extern int fenceAnchorX;  // view pixel where the fence started
extern int fenceAnchorY;
extern ViewId lastView; // view whose procedure handled the latest message; 0 for none
// The view under the drag or the fence in progress (of its press or its latest step), 0
// when neither is: closing that view ends them.
extern ViewId dragView;
