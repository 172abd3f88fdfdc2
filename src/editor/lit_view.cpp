/*
 * Answers the messages of the perspective view's window. Moves refresh its geometry and keys turn
 * meshFrame, and both then set needsRedraw; the drawing here waits for WM_PAINT, which clears the
 * mark once paint has succeeded. Spinning goes through spinTick, which turns the same meshFrame as
 * the arrow keys, so spin and key turns add up.
 */
#include "editor/lit_view.h"

#include "editor/app_dialogs.h"
#include "editor/command_ids.h"
#include "editor/workspace.h"
#include "framework/app_window.h"
#include "scene/holders.h"
#include "views/framing.h"
#include "views/view_window.h"

namespace {

// Kept outside the procedure so that it lasts from one wheel message to the next; wheelNotches
// gets it with each new delta.
int wheelRemainder = 0;

} // namespace

platform::LRESULT perspectiveViewProcedure(platform::HWND window, platform::UINT message,
                                           platform::WPARAM wParam, platform::LPARAM lParam) {
    ViewWindow& view = perspectiveView;
    switch (message) {
    case platform::WM_DESTROY:
        // toggleView has already closed the composite and unchecked the item when it posts its
        // close request, so on that path both are done a second time here.
        rememberViewPlace(perspectiveAppWindow);
        view.close();
        frameWindow.uncheckMenuItem(PerspectiveCommand);
        break;
    case platform::WM_MOVE:
    case platform::WM_SIZE:
        if (view.isOpen) {
            perspectiveAppWindow.refreshGeometry();
            view.needsRedraw = 1;
        }
        break;
    case platform::WM_ACTIVATE:
        if (view.activate(wParam) == 0)
            return platform::DefWindowProcA(window, message, wParam, lParam);
        break;
    case platform::WM_PAINT:
        if (view.needsRedraw && view.isOpen) {
            // When paint returns 0 the mark stays set, so the drawing is still owed at the next
            // WM_PAINT.
            if (view.paint() == 0)
                return platform::DefWindowProcA(window, message, wParam, lParam);
            view.needsRedraw = 0;
        }
        break;
    case platform::WM_NCPAINT:
        if (view.isOpen)
            view.needsRedraw = 1;
        break;
    case platform::WM_KEYDOWN:
        switch (wParam) {
        case platform::VK_ESCAPE:
            meshFrame.setRotation(0, 0, 0);
            view.needsRedraw = 1;
            break;
        case platform::VK_LEFT:
            meshFrame.rotateBy(0, 5, 0);
            view.needsRedraw = 1;
            break;
        case platform::VK_RIGHT:
            meshFrame.rotateBy(0, -5, 0);
            view.needsRedraw = 1;
            break;
        case platform::VK_UP:
            meshFrame.rotateBy(5, 0, 0);
            view.needsRedraw = 1;
            break;
        case platform::VK_DOWN:
            meshFrame.rotateBy(-5, 0, 0);
            view.needsRedraw = 1;
            break;
        default:
            break;
        }
        break;
    case platform::WM_MOUSEMOVE:
        showMousePosition();
        break;
    case platform::WM_MOUSEWHEEL:
        // The camera moves along its line of sight.
        zoomPerspectiveView(view,
                            wheelNotches(wheelRemainder, platform::GET_WHEEL_DELTA_WPARAM(wParam)));
        break;
    default:
        break;
    }
    return platform::DefMDIChildProcA(window, message, wParam, lParam);
}

void spinTick() {
    // The same turn as the Left key: 72 calls bring the mesh full circle. No view is marked here.
    meshFrame.rotateBy(0, 5, 0);
}
