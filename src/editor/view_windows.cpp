/*
 * Ties each view id to its application window, window class, window procedure and menu command
 * through one constant table, and opens views from it. The lookups all go through viewWindowFacts,
 * so the table's order must match the ids. openView builds the window first, then attaches the
 * view's drawing side to it and sets that up for perspective or orthographic display.
 */
#include "editor/view_windows.h"

#include "editor/command_ids.h"
#include "editor/lit_view.h"
#include "editor/view_input.h"
#include "editor/workspace.h"
#include "framework/app_window.h"
#include "framework/application.h"
#include "framework/window_class.h"
#include "scene/holders.h"
#include "views/view_window.h"

#include <array>
#include <cassert>

namespace {

// In ViewId order, as Views.
constexpr std::array<ViewWindowFacts, ViewCount> ViewWindows{{
    {&topAppWindow, &topClass, topViewProcedure, TopViewCommand},
    {&bottomAppWindow, &bottomClass, bottomViewProcedure, BottomViewCommand},
    {&leftAppWindow, &leftClass, leftViewProcedure, LeftViewCommand},
    {&rightAppWindow, &rightClass, rightViewProcedure, RightViewCommand},
    {&frontAppWindow, &frontClass, frontViewProcedure, FrontViewCommand},
    {&backAppWindow, &backClass, backViewProcedure, BackViewCommand},
    {&perspectiveAppWindow, &perspectiveClass, perspectiveViewProcedure, PerspectiveCommand},
}};

// Every view's window has this client size when it opens.
constexpr int ViewClientWidth = 256;
constexpr int ViewClientHeight = 275;

} // namespace

const ViewWindowFacts& viewWindowFacts(ViewId viewId) {
    assert(viewId >= TopView && viewId <= PerspectiveView);
    // Ids start at 1 and the table at 0: TopView (1) reads entry 0, PerspectiveView (7) entry 6.
    return ViewWindows[static_cast<std::size_t>(viewId - 1)];
}

AppWindow& viewAppWindow(ViewId viewId) {
    return *viewWindowFacts(viewId).window;
}

int viewCommand(ViewId viewId) {
    return viewWindowFacts(viewId).command;
}

ViewId viewOfCommand(int command) {
    for (const ViewFacts& view : Views)
        if (viewCommand(view.id) == command)
            return view.id;
    // NoView lies outside the table, so it must not be passed on to viewWindowFacts.
    return NoView;
}

void openView(ViewId viewId) {
    const ViewWindowFacts& entry = viewWindowFacts(viewId);
    AppWindow& appWindow = *entry.window;
    appWindow.prepare(ViewClientWidth, ViewClientHeight, viewFacts(viewId).title, &theApplication,
                      entry.windowClass, &frameWindow, 1);
    // Follows prepare, which is given the default size, and precedes create; ViewInputHandler
    // remembers the place at WM_DESTROY.
    applyViewPlace(appWindow);
    appWindow.setStyleKind(CaptionCloseStyle);
    appWindow.create(0);

    ViewWindow& view = viewWindow(viewId);
    view.open(sceneRoot, &appWindow);
    if (viewId == PerspectiveView)
        setUpPerspectiveView(view, sceneRoot, spotLight);
    else
        setUpOrthoView(view, viewId);
    // Set last: until then ViewInputHandler skips painting and geometry refreshes for messages
    // that arrive during creation.
    view.isOpen = 1;
}
