// The views' windows in the frame's MDI client: where each one opens, and "Disposer les
// vues", which puts the open ones side by side.
//
// A view's place is the top-left corner of its whole window in MDI client pixels. A view
// opens at (0, 0) the first time; once its window has been destroyed (its close box, its
// "Vues" item, the frame's close) it opens again where it was. Places may also be set from
// the settings of an earlier run (editor/settings.h).
#pragma once

#include <array>

class AppWindow;

// The seven views in the order "Disposer les vues" places them: Dessus, Bas, Droite,
// Gauche on the first row, Devant, Derrière, Perspective on the second.
inline constexpr int WorkspaceViewCount = 7;
inline constexpr int FirstRowViews = 4;
AppWindow& workspaceWindow(int slot);
bool workspaceViewOpen(int slot);
// The name settings and the status bar use for the view: its "Vues" item's text without
// mnemonic ("Dessus", ..., "Derrière", "Perspective").
const char* workspaceViewName(int slot);

struct ViewPlace {
    bool known = false;
    int x = 0;
    int y = 0;
};

// The place the view at `slot` opens at next.
ViewPlace viewPlace(int slot);
void setViewPlace(int slot, ViewPlace place);

// Sets the x and y of a prepared view window to its remembered place, if any. Assumes
// `window` is one of the seven views' AppWindows, prepared and not yet created.
void applyViewPlace(AppWindow& window);
// Remembers where the live window of `window` is. Called while it is being destroyed; a
// window that is already gone changes nothing.
void rememberViewPlace(AppWindow& window);

// The places "Disposer les vues" gives the open views, for an MDI client of
// clientWidth x clientHeight and views whose whole windows have the given sizes: left to
// right in slot order, the first four on the first row and the others on a row of their
// own, a row wrapping to the next when the view would pass the client's right edge; a row
// is as high as its highest view. A view that would pass the bottom or right edge is
// moved back inside (overlapping then, as there is no room). Closed views (open false)
// get no place.
struct ArrangedView {
    bool open = false;
    int width = 0;
    int height = 0;
};
std::array<ViewPlace, WorkspaceViewCount>
arrangedPlaces(const std::array<ArrangedView, WorkspaceViewCount>& views, int clientWidth,
               int clientHeight);

// Moves the open views' windows to their arranged places in the frame's MDI client.
void arrangeViews();
