// Operations that change the mesh as a whole or through the current selection. Each keeps
// the retained-mode mesh in step through the record operations of the model. An operation
// that would take a table past its capacity does nothing at all.
#pragma once

// Makes a face of the selected vertices in selection order (the winding order; a 9th and
// later vertex is dropped), blue, with its normal. Returns 1, or 0 with nothing changed
// when fewer than three vertices are selected or the FaceTable is full.
int createFaceFromSelection();
// Moves every selected vertex by the offset, then recomputes, in one pass, the normal of
// every face with a moved corner (the others cannot change).
// Nothing moves when a moved position would leave the float range (isVertexPosition).
void moveSelection(double dx, double dy, double dz);
// computeNormal on every face, in table order.
void recomputeAllNormals();
// Appends a copy of every selected vertex moved by the offset, in selection order; the
// selection still lists the sources. Nothing happens when the copies would not fit or a
// copy's position would leave the float range.
void copySelection(double dx, double dy, double dz);
// Deletes the selected faces (the others keep their order), rebuilds the mesh builder
// from the tables, clears both selections and requests a redraw of all views. Nothing
// happens with an empty face selection.
void deleteSelectedFaces();
// Replaces every selected face by a copy with its corners reversed and its colour
// truncated to whole numbers: the other faces keep their order and the copies follow them
// in list order. The mesh builder is rebuilt, the vertex selection cleared, the copies
// selected newest first, and all views marked for redraw. It needs no spare face slot: the
// count does not change. Nothing happens with an empty face selection.
void flipSelectedFaces();
// Discards every face and vertex and gives meshFrame a new, empty mesh builder.
void newScene();
// Adds a flat grid of 15 x 15 vertices and 392 triangles, or nothing when it would not fit.
void generateGrid();
// Selects every face that was not selected and every vertex that was not selected; an
// empty selection stays empty.
void invertSelection();
// setColour on every selected face, without clamping.
void setSelectedFacesColour(int r, int g, int b);

// The scope of a request that the views be drawn again: all seven after a change of the
// geometry, the six orthographic ones after a change of a selection or a display option
// (which the perspective view does not show). Any value but RedrawAllViews counts as the
// second.
constexpr int RedrawAllViews = 0;
constexpr int RedrawOrthographicViews = 1;

// Where deleteSelectedFaces and flipSelectedFaces send their request that the views be
// drawn again, with its scope. The editor's start-up installs the views' requestRedraw here
// (sendRedrawRequestsToTheViews, views/view_window.h); until then the hook is null and the
// requests go nowhere.
using RedrawRequest = void (*)(int orthographicOnly);
extern RedrawRequest redrawRequestHook;

// Gives meshFrame a new mesh builder made from the tables: every vertex in table order, so
// that its meshIndex is its table index again, then every face in table order, rebuilt
// (Face::rebuild) with its corners, colour and computed normal.
void rebuildMesh();

// Replaces the scene's MeshHolder by a new one with an empty mesh builder on meshFrame
// (the old mesh builder leaves meshFrame and is released). The records are not touched.
void replaceMeshHolder();
