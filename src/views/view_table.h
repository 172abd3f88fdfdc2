// The seven views, one row each: what the program knows of a view below the editor. The
// editor's own row for each view (its window, class, procedure and menu command) is
// editor/view_windows.h, indexed by the same ViewId. Start-up, the frame's procedure, the
// composites, kvl and the tests find a view's facts here and nowhere else.
#pragma once

#include "views/geometry.h"

#include <array>
#include <cassert>
#include <cstddef>

class ViewWindow;
extern ViewWindow topView;
extern ViewWindow bottomView;
extern ViewWindow leftView;
extern ViewWindow rightView;
extern ViewWindow frontView;
extern ViewWindow backView;
extern ViewWindow perspectiveView;

// The perspective view's number. It is a row of the tables, not a view of the geometry:
// isOrthoView(PerspectiveView) is false, and the per-view geometry arrays have no entry
// for it.
constexpr ViewId PerspectiveView = 7;
constexpr std::size_t ViewCount = 7;

// Where an orthographic view's camera goes once its frame is made: turned by the degrees
// about x, y and z, then moved by the offsets. Each sits 10 units from the origin on the
// side the view is seen from, looking at it.
struct ViewCamera {
    int rotateX, rotateY, rotateZ;
    double moveX, moveY, moveZ;
};

struct ViewFacts {
    ViewId id;
    const char* title;     // its window's caption
    const char* className; // its window class
    const char* name;      // its English name, as scripts write it
    ViewWindow* composite;
    ViewCamera camera; // orthographic views; the perspective view's is setUpPerspectiveView
};

// In ViewId order: row i is the view numbered i + 1.
inline constexpr std::array<ViewFacts, ViewCount> Views{{
    {TopView, "Dessus", "ClassFenetreTOP", "top", &topView, {90, 0, 0, 0, 10, 0}},
    {BottomView, "Bas", "ClassFenetreBOTTOM", "bottom", &bottomView, {270, 0, 0, 0, -10, 0}},
    {LeftView, "Gauche", "ClassFenetreLEFT", "left", &leftView, {0, 90, 0, -10, 0, 0}},
    {RightView, "Droite", "ClassFenetreRIGHT", "right", &rightView, {0, -90, 0, 10, 0, 0}},
    {FrontView, "Devant", "ClassFenetreFRONT", "front", &frontView, {0, 0, 0, 0, 0, -10}},
    {BackView, "Derriere", "ClassFenetreBACK", "back", &backView, {0, 180, 0, 0, 0, 10}},
    {PerspectiveView,
     "Perspective",
     "ClassFenetrePERSPECTIVE",
     "perspective",
     &perspectiveView,
     {0, 0, 0, 0, 0, 0}},
}};

// The row of a view. Assumes 1 <= id <= 7.
constexpr const ViewFacts& viewFacts(ViewId id) {
    assert(id >= TopView && id <= PerspectiveView);
    return Views[static_cast<std::size_t>(id - 1)];
}

// The orders in which the program goes through the views. Each is what the program has
// always done; none is the ViewId order, which closing the views follows (Views above).
using ViewOrder = std::array<ViewId, ViewCount>;
// The order in which the program makes the views' objects and registers their window
// classes (editor/globals.cpp, views/globals.cpp, start-up); the objects go in reverse.
inline constexpr ViewOrder CreationOrder = {TopView,  BottomView, RightView,      LeftView,
                                            BackView, FrontView,  PerspectiveView};
// The order in which a redraw pass draws the marked views: the six the program draws
// itself, back before front, then the one the retained-mode renderer draws.
inline constexpr ViewOrder RedrawOrder = {TopView,  BottomView, LeftView,       RightView,
                                          BackView, FrontView,  PerspectiveView};
// The order in which the frame's move or resize brings the open views' screen rectangles
// up to date before the next redraw pass.
inline constexpr ViewOrder FrameMoveOrder = {TopView,   BackView, FrontView,      BottomView,
                                             RightView, LeftView, PerspectiveView};
