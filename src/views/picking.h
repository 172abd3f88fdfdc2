// The hit tests behind picking with the mouse in an orthographic view: the vertex under
// the mouse, the face under the mouse and the vertices inside a fence rectangle. They
// work in the view's pixels, comparing mousePixel with worldToScreen positions; of
// several candidates the one nearest the viewer wins (top: largest y, bottom: smallest
// y, left: smallest x, right: largest x, front: smallest z, back: largest z), and on a
// tie the earlier table entry. Every comparison with the mouse or the fence is strict.
// All three assume isOrthoView(view).
#pragma once

#include "views/geometry.h"

// Empties FaceSelection, then returns the nearest vertex whose pixel differs from the
// mouse by at most 2 in x and in y and whose hidden flag is not 1, or -1. Leaves
// VertexSelection to the caller.
int pickVertex(ViewId view);

// Empties VertexSelection, then finds the nearest face with no hidden corner whose
// polygon holds the mouse pixel (nonzero winding), nearness being the sum of its
// corners' depth coordinates. Selects it with selectFace and returns its index, or -1.
// A face is tested only when the mouse lies strictly inside its screen bounding box, so
// a face seen edge-on is never picked.
int pickFace(ViewId view);

// Toggles the selection of every shown vertex strictly inside the rectangle with corners
// (x1, y1) and (x2, y2), given in any order, in table order.
void fenceSelect(int x1, int y1, int x2, int y2, ViewId view);
