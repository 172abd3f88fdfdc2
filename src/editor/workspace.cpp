/*
 * Works in slots: the position of a view in one fixed table serves as the index for its name, its
 * remembered place and its turn in the layout. A slot leads to a window through the view's ViewId,
 * and a window leads back to its slot by comparing addresses. Destroying a window stores its
 * place, and preparing it again reads that place back. The layout itself is computed from sizes
 * alone, apart from the code that measures and moves windows.
 */
#include "editor/workspace.h"

#include "editor/view_windows.h"
#include "framework/app_window.h"
#include "views/view_window.h"

#include <algorithm>
#include <cassert>

using namespace platform;

namespace {

struct WorkspaceView {
    ViewId viewId;
    const char* name; // as its "Vues" item reads
};

// The order is load-bearing: it numbers the slots, and the first FirstRowViews entries form the
// first group that arrangedPlaces lays out.
constexpr std::array<WorkspaceView, WorkspaceViewCount> ArrangedViews = {{
    {TopView, "Dessus"},
    {BottomView, "Bas"},
    {RightView, "Droite"},
    {LeftView, "Gauche"},
    {FrontView, "Devant"},
    {BackView, "Derrière"},
    {PerspectiveView, "Perspective"},
}};

std::array<ViewPlace, WorkspaceViewCount> places;

int slotOf(const AppWindow& window) {
    for (int slot = 0; slot < WorkspaceViewCount; ++slot)
        if (&workspaceWindow(slot) == &window)
            return slot;
    return -1;
}

} // namespace

AppWindow& workspaceWindow(int slot) {
    assert(slot >= 0 && slot < WorkspaceViewCount);
    return viewAppWindow(ArrangedViews[static_cast<std::size_t>(slot)].viewId);
}

bool workspaceViewOpen(int slot) {
    assert(slot >= 0 && slot < WorkspaceViewCount);
    return viewWindow(ArrangedViews[static_cast<std::size_t>(slot)].viewId).isOpen != 0;
}

const char* workspaceViewName(int slot) {
    assert(slot >= 0 && slot < WorkspaceViewCount);
    return ArrangedViews[static_cast<std::size_t>(slot)].name;
}

ViewPlace viewPlace(int slot) {
    assert(slot >= 0 && slot < WorkspaceViewCount);
    return places[static_cast<std::size_t>(slot)];
}

void setViewPlace(int slot, ViewPlace place) {
    assert(slot >= 0 && slot < WorkspaceViewCount);
    places[static_cast<std::size_t>(slot)] = place;
}

void applyViewPlace(AppWindow& window) {
    const int slot = slotOf(window);
    assert(slot >= 0);
    const ViewPlace place = places[static_cast<std::size_t>(slot)];
    // A view without a known place keeps the x and y its caller prepared.
    if (place.known) {
        window.x = place.x;
        window.y = place.y;
    }
}

void rememberViewPlace(AppWindow& window) {
    const int slot = slotOf(window);
    assert(slot >= 0);
    const HWND client = frameWindow.mdiClient;
    RECT outer;
    if (IsWindow(client) == FALSE || GetWindowRect(window.hwnd, &outer) == FALSE)
        return;
    POINT corner{outer.left, outer.top};
    // GetWindowRect answers in screen pixels. With the client's origin at (100, 80), a corner at
    // (356, 80) is stored as (256, 0), which stays right when the frame moves.
    ScreenToClient(client, &corner);
    places[static_cast<std::size_t>(slot)] = ViewPlace{true, corner.x, corner.y};
}

// Moves a cursor (x, y) over the open views without touching a window. Seven views of 256 x 275 in
// a 1100 x 600 client give x = 0, 256, 512, 768 at y = 0, then 0, 256, 512 at y = 275.
std::array<ViewPlace, WorkspaceViewCount>
arrangedPlaces(const std::array<ArrangedView, WorkspaceViewCount>& views, int clientWidth,
               int clientHeight) {
    std::array<ViewPlace, WorkspaceViewCount> arranged{};
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (int slot = 0; slot < WorkspaceViewCount; ++slot) {
        const ArrangedView& view = views[static_cast<std::size_t>(slot)];
        if (!view.open)
            continue;
        const bool rowHasViews = x > 0;
        // True for the first open view of the second group, whichever slot that is. The slot test
        // must come first: for a lower slot the range would run backwards.
        const bool secondGroupStarts =
            slot >= FirstRowViews &&
            std::none_of(views.begin() + FirstRowViews, views.begin() + slot,
                         [](const ArrangedView& v) { return v.open; });
        // Wrapping needs a view already on the row, so one wider than the client does not leave an
        // empty row above it.
        if (rowHasViews && (x + view.width > clientWidth || secondGroupStarts)) {
            x = 0;
            y += rowHeight;
            rowHeight = 0;
        }
        // The outer max wins when the view is larger than the client: width 256 in 200 gives -56,
        // then 0. The cursor itself is not clamped.
        const int placedX = std::max(0, std::min(x, clientWidth - view.width));
        const int placedY = std::max(0, std::min(y, clientHeight - view.height));
        arranged[static_cast<std::size_t>(slot)] = ViewPlace{true, placedX, placedY};
        x += view.width;
        rowHeight = std::max(rowHeight, view.height);
    }
    return arranged;
}

void arrangeViews() {
    std::array<ArrangedView, WorkspaceViewCount> views{};
    for (int slot = 0; slot < WorkspaceViewCount; ++slot) {
        RECT outer;
        // A window that cannot be measured keeps its default entry, counts as closed and is not
        // moved.
        if (workspaceViewOpen(slot) && GetWindowRect(workspaceWindow(slot).hwnd, &outer))
            views[static_cast<std::size_t>(slot)] =
                ArrangedView{true, outer.right - outer.left, outer.bottom - outer.top};
    }
    RECT client{};
    GetClientRect(frameWindow.mdiClient, &client);
    const auto arranged = arrangedPlaces(views, client.right, client.bottom);
    for (int slot = 0; slot < WorkspaceViewCount; ++slot) {
        const ArrangedView& view = views[static_cast<std::size_t>(slot)];
        const ViewPlace place = arranged[static_cast<std::size_t>(slot)];
        if (place.known)
            MoveWindow(workspaceWindow(slot).hwnd, place.x, place.y, view.width, view.height, TRUE);
    }
}
