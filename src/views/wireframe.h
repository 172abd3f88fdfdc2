// The wireframe picture of an orthographic view, drawn by the program pixel by pixel into
// the view's back buffer and presented: background, face edges, the fence rectangle,
// rulers and mouse axes, vertex markers and selected-face outlines, each later step over
// the earlier ones. Every picture is a full redraw from the model. Vertices may lie far
// outside the view; only the pixels inside the surface are written.
#pragma once

#include "views/geometry.h"

#include <cstdint>

// Outline of the fence rectangle: (0, 0, 255), packed at every draw.
constexpr std::uint8_t FenceRed = 0;
constexpr std::uint8_t FenceGreen = 0;
constexpr std::uint8_t FenceBlue = 255;
// Outline of a selected face: this raw value, white at 16 bits, (0, 255, 255) at 24.
constexpr std::uint32_t SelectedFaceValue = 0xFFFF;

// Draws the whole picture of `view` into its ViewWindow and presents it, then clears the
// view's needsRedraw. Assumes isOrthoView(view) and the view open (its surface made).
void drawOrthoView(ViewId view);
// drawOrthoView up to the present: clears, locks, draws and unlocks the view's back buffer;
// the window and needsRedraw are left alone. Only reads the model and the views' options,
// so different views may be painted on different threads at once while nothing changes
// the model; a view's own surface must not be used elsewhere meanwhile.
void paintOrthoView(ViewId view);

// The steps of drawOrthoView; each draws into the view's locked back buffer.
// Edges of every face with no hidden corner, in its colour.
void drawFaceEdges(ViewId view);
// The rectangle from the fence anchor to the mouse pixel.
void drawFenceRectangle(ViewId view);
// Centre axes and ticks, after the mouse axes when `withMouseAxes`, in RulerColour. The
// centre axes go through the world origin, at the pixel the view's mapping gives for 0;
// an axis whose pixel is outside the view is drawn with none of its ticks. The ticks lie
// at the world positions k * rulerTickStep (k an integer), each at its pixel, when that
// pixel is inside the view. At the standard extent and centre: a step of 1, the axes at
// W / 2, ticks at 0, 12, 25, ..., 237 for W = 250.
void drawRulers(ViewId view, bool withMouseAxes);
// The smallest of ..., 0.1, 0.2, 0.5, 1, 2, 5, 10, ... with step * w / e >= 10 (ticks at
// least 10 pixels apart). Assumes w > 0 and e from MinViewExtent to MaxViewExtent.
double rulerTickStep(double w, double e);
// A plus for a normal vertex, a centre pixel and an 11-pixel square for a selected one,
// nothing for a hidden one; in the vertex's wireColour.
void drawVertexMarkers(ViewId view);
// The outline of every face of FaceSelection, hidden corners or not.
void drawSelectedFaces(ViewId view);
