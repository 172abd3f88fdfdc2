// Zoom, pan and framing of the views. The six orthographic views each keep their own
// extent and centre (views/geometry.h); the perspective view keeps its camera's offset
// from where it is set up. This is view state: a new scene or a load leaves it, and a view
// closed and opened again shows what it showed.
#pragma once

#include "views/geometry.h"

class ViewWindow;

// One wheel notch zooms in (or out) by this factor.
constexpr double ZoomStepFactor = 1.25;

// The whole notches in a turn of `delta` (WHEEL_DELTA, 120, a notch) added to what earlier
// turns left over in `remainder`, which keeps the rest: a wheel that turns by fractions of
// a notch zooms once their sum reaches one.
int wheelNotches(int& remainder, int delta);

// Sets the extent and centre (in the view's h and v) of the orthographic view `view`:
// true, or false changing nothing when isValidViewFraming refuses them. Assumes
// isOrthoView(view).
bool setViewFraming(ViewId view, double extent, double centreH, double centreV);

// Zooms `view` by `steps` notches (positive: in, the extent divided by ZoomStepFactor per
// notch) about the pixel (px, py), so that the world point shown there stays there: the
// new centre is the old point minus its offset at the new extent. The extent stops at its
// limits and the centre at its bounds. True when the framing changed. Assumes
// isOrthoView(view) and the view's W set.
bool zoomViewAt(ViewId view, int steps, double px, double py);

// Moves `view`'s picture with the mouse: the centre becomes `start` shifted by the world
// width of (fromX - toX, fromY - toY) pixels, within its bounds, so that the point shown
// at (fromX, fromY) with the centre `start` is shown at (toX, toY). True when the centre
// changed. Assumes isOrthoView(view) and the view's W set.
bool panView(ViewId view, ViewCentre start, double fromX, double fromY, double toX, double toY);

// Every open orthographic view shows every shown vertex, centred, with a margin (the
// extent is 1.1 times the larger spread of the two axes it shows, the standard extent
// when that spread is 0, within the limits); with no shown vertex the views go back to
// the standard extent and centre. Marks the framed views for redraw.
void frameOrthoViews();

// All six orthographic views back to the standard extent and a centre of (0, 0), marked
// for redraw.
void resetOrthoViews();

// The perspective camera: the offset from where setUpPerspectiveView first puts it, along
// its own right, up and line of sight, the distance along its line of sight to the point
// it turns about when zooming, and the clipping planes derived from that distance.
struct PerspectiveCamera {
    double right = 0;
    double up = 0;
    double forward = 0;
    double focus = 0; // 0 until the camera is first placed: then the origin's distance
};
extern PerspectiveCamera perspectiveCamera;

// Puts the composite's camera where perspectiveCamera says: the set-up's turn by
// (45, -45, 0) and move by (10, 10, -10) from scratch, then the offset along its own axes
// (only when not zero, so that the set-up's transform stays as it always was). The
// clipping planes are 1 and 100 unless the focus distance needs them further apart.
void placePerspectiveCamera(ViewWindow& view);

// The wheel in the perspective view: the camera moves along its line of sight so that the
// focus distance is divided by ZoomStepFactor per notch in (multiplied per notch out),
// from 0.01 to 1,000,000. Marks the view for redraw when it moved.
void zoomPerspectiveView(ViewWindow& view, int steps);

// Moves the camera, keeping its direction, so that the bounding sphere of the shown
// vertices (as the mesh frame turns them) is centred and fills the picture with a margin;
// with no shown vertex, back to the set-up. Marks the view for redraw.
void framePerspectiveView(ViewWindow& view);

// The camera back where the set-up puts it, marked for redraw.
void resetPerspectiveView(ViewWindow& view);
