#include "editor/view_input.h"

#include "editor/app_dialogs.h"
#include "editor/pass_timeline.h"
#include "editor/view_windows.h"
#include "editor/workspace.h"
#include "framework/app_window.h"
#include "scene/editing.h"
#include "scene/history.h"
#include "scene/model.h"
#include "views/framing.h"
#include "views/picking.h"
#include "views/view_options.h"
#include "views/view_window.h"

#include <cassert>
#include <cstddef>

using namespace platform;

std::array<HCURSOR, CursorCount> CursorTable{};
HMENU viewPopupMenu = nullptr;

namespace {

// The pop-up's alignment and buttons: the right, front and back views also let the right
// button choose an item.
UINT popupFlagsOf(ViewId view) {
    constexpr UINT centred = TPM_CENTERALIGN | TPM_VCENTERALIGN;
    return view == RightView || view == FrontView || view == BackView ? centred | TPM_RIGHTBUTTON
                                                                      : centred;
}

bool isMoveMode(ToolMode mode) {
    return mode == ToolMode::MoveXY || mode == ToolMode::MoveX || mode == ToolMode::MoveY ||
           mode == ToolMode::MoveZ;
}

// The mouseWorld coordinates a view shows along its horizontal (H) and vertical (V)
// screen axes, whatever their direction on screen: x and z from above or below, z and y
// from the sides, x and y from the front or behind.
enum class Plane { XZ, ZY, XY };

Plane planeOf(ViewId view) {
    if (view == TopView || view == BottomView)
        return Plane::XZ;
    if (view == LeftView || view == RightView)
        return Plane::ZY;
    return Plane::XY;
}

double mouseH(Plane plane) {
    return plane == Plane::ZY ? mouseWorld.z : mouseWorld.x;
}

double mouseV(Plane plane) {
    return plane == Plane::XZ ? mouseWorld.z : mouseWorld.y;
}

struct Offset {
    double dx = 0;
    double dy = 0;
    double dz = 0;
};

// The move of one drag step for the change (dH, dV) of the mouse on the view's axes:
// MoveXY in the view plane, MoveX along H, MoveY along V, and MoveZ moves the depth axis
// by the change of V.
Offset dragOffset(ToolMode mode, Plane plane, double dH, double dV) {
    const double h = mode == ToolMode::MoveXY || mode == ToolMode::MoveX ? dH : 0;
    const double v = mode == ToolMode::MoveXY || mode == ToolMode::MoveY ? dV : 0;
    const double depth = mode == ToolMode::MoveZ ? dV : 0;
    switch (plane) {
    case Plane::XZ:
        return {h, depth, v};
    case Plane::ZY:
        return {depth, v, h};
    case Plane::XY:
        break;
    }
    return {h, v, depth};
}

// One step of the drag from the stored position to the mouse. A mouse move stores the
// new position; the release's last step measures against the stored one and keeps it.
void dragStep(ViewId view, bool storePosition) {
    const PassSpanTimer span(PassSpanKind::Drag, view);
    const Plane plane = planeOf(view);
    const double h = mouseH(plane);
    const double v = mouseV(plane);
    const Offset offset = dragOffset(toolMode, plane, h - dragPrevH, v - dragPrevV);
    if (storePosition) {
        dragPrevH = h;
        dragPrevV = v;
    }
    moveSelection(offset.dx, offset.dy, offset.dz);
    requestRedraw(RedrawAllViews);
}

void markForRedraw(ViewId view) {
    viewWindow(view).needsRedraw = 1;
}

void chooseTool(ToolMode mode) {
    // The drag's steps and the fence's rectangle belong to the tool they started in.
    endDragAndFence();
    toolMode = mode;
    setToolCursor();
}

void mouseMove(ViewId view, WPARAM wParam, LPARAM lParam) {
    mouseToWorld(view, lParam);
    if (showMouseAxes != 0)
        markForRedraw(view);
    showMousePosition();
    // Without the left button the release went where no view saw it: what it began is
    // over, and the selection must not follow a mouse that holds nothing.
    if ((wParam & MK_LBUTTON) == 0) {
        endDragAndFence();
        return;
    }
    if (isMoveMode(toolMode) && dragActive) {
        dragView = view;
        dragStep(view, true);
    } else if (toolMode == ToolMode::Fence && fenceActive) {
        dragView = view;
        // Every view draws the rectangle to the mouse: none may keep an older one.
        requestRedraw(RedrawOrthographicViews);
    }
}

void leftPress(ViewId view, LPARAM lParam) {
    mouseToWorld(view, lParam);
    if (isMoveMode(toolMode)) {
        if (VertexSelection.count == 0)
            return;
        // A drag carried into another view keeps the position of its previous step, and
        // stays one step of the history from its first press to its end.
        if (!dragActive) {
            beginStep(StepName::Move);
            const Plane plane = planeOf(view);
            dragPrevH = mouseH(plane);
            dragPrevV = mouseV(plane);
        }
        dragActive = true;
        dragView = view;
    } else if (toolMode == ToolMode::Fence) {
        // The selections from before the press come back with one undo of the fence.
        beginStep(StepName::Fence);
        clearVertexSelection();
        clearFaceSelection();
        fenceAnchorX = static_cast<int>(mousePixel.x);
        fenceAnchorY = static_cast<int>(mousePixel.y);
        fenceActive = true;
        dragView = view;
        // The emptied selections and the new rectangle show in every view.
        requestRedraw(RedrawOrthographicViews);
    }
}

void leftRelease(ViewId view, WPARAM wParam, LPARAM lParam) {
    mouseToWorld(view, lParam);
    // Ctrl keeps the selection; Ctrl with any other key or button held counts as a plain
    // click.
    const bool keepSelection = wParam == MK_CONTROL;
    switch (toolMode) {
    case ToolMode::CreateVertex:
        beginStep(StepName::CreateVertex);
        appendVertex(mouseWorld.x, mouseWorld.y, mouseWorld.z);
        finishStep();
        requestRedraw(RedrawAllViews);
        break;
    case ToolMode::MoveXY:
    case ToolMode::MoveX:
    case ToolMode::MoveY:
    case ToolMode::MoveZ:
        if (dragActive) {
            dragActive = false;
            dragStep(view, false);
        }
        break;
    case ToolMode::SelectVertex: {
        beginStep(StepName::Selection);
        if (!keepSelection)
            clearVertexSelection();
        const int picked = pickVertex(view);
        if (picked >= 0)
            toggleVertexSelection(picked);
        finishStep();
        requestRedraw(RedrawOrthographicViews);
        break;
    }
    case ToolMode::SelectFace:
        beginStep(StepName::SelectionFace);
        if (!keepSelection)
            clearFaceSelection();
        pickFace(view);
        finishStep();
        requestRedraw(RedrawOrthographicViews);
        break;
    case ToolMode::Fence:
        fenceSelect(fenceAnchorX, fenceAnchorY, static_cast<int>(mousePixel.x),
                    static_cast<int>(mousePixel.y), view);
        fenceActive = false;
        requestRedraw(RedrawOrthographicViews);
        break;
    }
    // A release in any tool ends what its press began.
    endDragAndFence();
}

void popUp(ViewId view, HWND window, LPARAM lParam) {
    mouseToWorld(view, lParam);
    POINT point;
    point.x = static_cast<LONG>(mousePixel.x);
    point.y = static_cast<LONG>(mousePixel.y);
    ClientToScreen(window, &point);
    TrackPopupMenu(viewPopupMenu, popupFlagsOf(view), point.x, point.y, 0, window, nullptr);
}

void popUpCommand(int command) {
    switch (command) {
    case SelectionCommand:
        chooseTool(ToolMode::SelectVertex);
        break;
    case SelectionFaceCommand:
        chooseTool(ToolMode::SelectFace);
        break;
    case FenceCommand:
        chooseTool(ToolMode::Fence);
        break;
    case CreateVertexCommand:
        chooseTool(ToolMode::CreateVertex);
        break;
    case CreateFaceCommand:
        // Fewer than three selected vertices make no face; the views are redrawn anyway.
        beginStep(StepName::CreateFace);
        createFaceFromSelection();
        finishStep();
        requestRedraw(RedrawAllViews);
        break;
    case EditFacesCommand:
        if (FaceSelection.count != 0 && faceDialogOpen == 0) {
            faceDialogOpen = 1;
            faceDialog.show(DialogWindow::Modeless);
        }
        break;
    case MoveXYCommand:
        chooseTool(ToolMode::MoveXY);
        break;
    case MoveXCommand:
        chooseTool(ToolMode::MoveX);
        break;
    case MoveYCommand:
        chooseTool(ToolMode::MoveY);
        break;
    case MoveZCommand:
        chooseTool(ToolMode::MoveZ);
        break;
    case HideSelectionCommand:
        beginStep(StepName::Hide);
        hideSelectedVertices();
        finishStep();
        requestRedraw(RedrawOrthographicViews);
        break;
    case ShowVerticesCommand:
        beginStep(StepName::Show);
        showAllVertices();
        finishStep();
        requestRedraw(RedrawAllViews);
        break;
    default: // "Fermer le Menu" and anything else
        break;
    }
}

// The pan in progress with the middle button: its view (0 for none), the pixel it started
// at and the view's centre then. Measured from the start, so that no rounding piles up.
struct Pan {
    ViewId view = 0;
    double x = 0;
    double y = 0;
    ViewCentre start;
};
Pan pan;
int wheelRemainder = 0;

// The wheel zooms the view about the pointer; only this view is drawn again.
void wheelZoom(ViewId view, HWND window, WPARAM wParam, LPARAM lParam) {
    const int notches = wheelNotches(wheelRemainder, GET_WHEEL_DELTA_WPARAM(wParam));
    POINT point{static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))),
                static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)))};
    if (notches == 0 || ScreenToClient(window, &point) == FALSE)
        return;
    if (!zoomViewAt(view, notches, point.x, point.y))
        return;
    markForRedraw(view);
    // The point under the mouse has not moved, but its world position now comes from the
    // new mapping.
    if (point.x >= 0 && point.y >= 0 && point.x <= 0xFFFF && point.y <= 0xFFFF) {
        mouseToWorld(view, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
        showMousePosition();
    }
}

void startPan(ViewId view, LPARAM lParam) {
    mouseToWorld(view, lParam);
    pan = {view, mousePixel.x, mousePixel.y, viewCentre[static_cast<std::size_t>(view)]};
}

// A move in the view of the pan: with the middle button held the picture follows the
// mouse, without it the pan is over (its release went elsewhere).
void panStep(ViewId view, WPARAM wParam, LPARAM lParam) {
    if (pan.view != view)
        return;
    if ((wParam & MK_MBUTTON) == 0) {
        pan.view = 0;
        return;
    }
    const auto word = static_cast<std::uintptr_t>(lParam);
    if (panView(view, pan.start, pan.x, pan.y, LOWORD(word), HIWORD(word)))
        markForRedraw(view);
}

void endPan(ViewId view) {
    if (pan.view == view)
        pan.view = 0;
}

void nextTool() {
    int next = static_cast<int>(toolMode) + 1;
    // Fence is reached only from the pop-up; Tab leaves it for CreateVertex.
    if (next > static_cast<int>(ToolMode::SelectFace))
        next = static_cast<int>(ToolMode::CreateVertex);
    chooseTool(static_cast<ToolMode>(next));
}

} // namespace

void endDragAndFence() {
    // The drag's or the fence's step ends with it (and nothing else stays open).
    finishStep();
    dragActive = false;
    if (fenceActive) {
        fenceActive = false;
        // The rectangle goes from every view that shows it.
        requestRedraw(RedrawOrthographicViews);
    }
    dragView = NoView;
}

int toolCursorIndex(ToolMode mode) {
    switch (mode) {
    case ToolMode::CreateVertex:
        return CrossCursor;
    case ToolMode::MoveXY:
        return AllDirectionCursor;
    case ToolMode::MoveX:
        return RightLeftCursor;
    case ToolMode::MoveY:
        return UpDownCursor;
    case ToolMode::MoveZ:
        return DepthCursor;
    case ToolMode::SelectVertex:
        return MireCursor;
    case ToolMode::SelectFace:
        return SelectFaceCursor;
    case ToolMode::Fence:
        break;
    }
    return FenceCursor;
}

void setToolCursor() {
    currentCursor = toolCursorIndex(toolMode);
    SetCursor(CursorTable[static_cast<std::size_t>(currentCursor)]);
}

LRESULT ViewInputHandler(ViewId view, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    assert(isOrthoView(view));
    ViewWindow& composite = viewWindow(view);
    lastView = view;
    switch (message) {
    case WM_MOUSEMOVE:
        // The pan first, so that the mouse's world position comes from the moved view.
        panStep(view, wParam, lParam);
        mouseMove(view, wParam, lParam);
        break;
    case WM_MOUSEWHEEL:
        wheelZoom(view, window, wParam, lParam);
        break;
    case WM_MBUTTONDOWN:
        startPan(view, lParam);
        break;
    case WM_MBUTTONUP:
        endPan(view);
        break;
    case WM_LBUTTONDOWN:
        leftPress(view, lParam);
        break;
    case WM_LBUTTONUP:
        leftRelease(view, wParam, lParam);
        break;
    case WM_RBUTTONUP:
        popUp(view, window, lParam);
        break;
    case WM_COMMAND:
        popUpCommand(LOWORD(wParam));
        break;
    case WM_KEYDOWN:
        if (wParam == VK_TAB)
            nextTool();
        break;
    case WM_SETCURSOR:
        // The view classes have no class cursor: the tool's cursor is the only one.
        SetCursor(CursorTable[static_cast<std::size_t>(currentCursor)]);
        break;
    case WM_NCPAINT:
        if (composite.isOpen != 0)
            markForRedraw(view);
        break;
    case WM_MOVE:
    case WM_SIZE:
        // The surface presents into the window's screen rectangle, so it must be current
        // before the next redraw pass.
        if (composite.isOpen != 0) {
            viewAppWindow(view).refreshGeometry();
            markForRedraw(view);
        }
        break;
    case WM_ACTIVATE:
        if (composite.activate(wParam) == 0)
            return DefWindowProcA(window, message, wParam, lParam);
        break;
    case WM_PAINT:
        if (composite.needsRedraw != 0 && composite.isOpen != 0) {
            if (composite.paint() == 0)
                return DefWindowProcA(window, message, wParam, lParam);
            composite.needsRedraw = 0;
        }
        break;
    case WM_DESTROY:
        rememberViewPlace(viewAppWindow(view));
        break;
    case WM_CLOSE:
        // The button held over a view that goes can no longer steer what it began.
        if (dragView == view)
            endDragAndFence();
        endPan(view);
        composite.isOpen = 0;
        composite.close();
        frameWindow.uncheckMenuItem(viewCommand(view));
        break;
    default:
        break;
    }
    return DefMDIChildProcA(window, message, wParam, lParam);
}

LRESULT topViewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return ViewInputHandler(TopView, window, message, wParam, lParam);
}

LRESULT bottomViewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return ViewInputHandler(BottomView, window, message, wParam, lParam);
}

LRESULT leftViewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return ViewInputHandler(LeftView, window, message, wParam, lParam);
}

LRESULT rightViewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return ViewInputHandler(RightView, window, message, wParam, lParam);
}

LRESULT frontViewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return ViewInputHandler(FrontView, window, message, wParam, lParam);
}

LRESULT backViewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return ViewInputHandler(BackView, window, message, wParam, lParam);
}
