/*
 * Carries the frame's place, two display options, the file lists and the views' places between the
 * settings store and the editor's live state. Reading comes in two steps because
 * applyFrameSettings only fills fields that the frame's creation then uses, while
 * applyEditorSettings ticks items of a menu that must already exist. Writing is split as well:
 * readFramePlace copies the place into framePlace while the window lives, and saveSettings stores
 * that copy later. The keys are spelled out on both sides, so a key changed in one must change in
 * the other.
 */
#include "editor/settings.h"

#include "editor/frame_procedure.h"
#include "editor/recent_files.h"
#include "editor/workspace.h"
#include "framework/app_window.h"
#include "platform/settings.h"
#include "views/view_options.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Far enough for any desktop, small enough that no sum of two overflows.
constexpr int Far = 1'000'000;

// The frame's last normal place, read while its window existed.
struct FramePlace {
    // Stays false until a successful readFramePlace; saveSettings then leaves the stored frame
    // values untouched.
    bool known = false;
    RECT rect{};
    bool maximised = true;
} framePlace;

// Slot and coordinate give keys such as "vues/<view name>/x", so renaming a view loses its stored
// place.
std::string viewKey(int slot, const char* coordinate) {
    return std::string("vues/") + workspaceViewName(slot) + "/" + coordinate;
}

// Sets the flag and its menu check mark together so they cannot disagree; without a usable value
// both stay as they were.
void applyOption(int& flag, const char* key, int command) {
    const std::optional<int> value = readSettingNumber(key, 0, 1);
    if (!value)
        return;
    flag = *value;
    if (flag != 0)
        frameWindow.checkMenuItem(command);
    else
        frameWindow.uncheckMenuItem(command);
}

} // namespace

void applyFrameSettings() {
    const auto x = readSettingNumber("cadre/x", -Far, Far);
    const auto y = readSettingNumber("cadre/y", -Far, Far);
    const auto width = readSettingNumber("cadre/largeur", 1, Far);
    const auto height = readSettingNumber("cadre/hauteur", 1, Far);
    // All four values or none: a place with one part missing is not mixed with the defaults.
    if (x && y && width && height) {
        // On the screen it is on now, whatever screen it was on then.
        const int screenWidth = std::max(GetSystemMetrics(SM_CXSCREEN), 1);
        const int screenHeight = std::max(GetSystemMetrics(SM_CYSCREEN), 1);
        // The size is cut to the screen before the position, so the upper bounds of the clamps
        // below are never negative. On a 1920-wide screen, a stored width of 2500 at x 300 becomes
        // 1920 at x 0.
        frameWindow.outerWidth = std::min(*width, screenWidth);
        frameWindow.outerHeight = std::min(*height, screenHeight);
        frameWindow.x = std::clamp(*x, 0, screenWidth - frameWindow.outerWidth);
        frameWindow.y = std::clamp(*y, 0, screenHeight - frameWindow.outerHeight);
    }
    if (const auto maximised = readSettingNumber("cadre/agrandi", 0, 1))
        frameWindow.showCommand = *maximised != 0 ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
}

void applyEditorSettings() {
    applyOption(showRulers, "affichage/regles", RulesCommand);
    applyOption(showMouseAxes, "affichage/axe_souris", MouseAxesCommand);
    std::vector<std::string> paths;
    // A missing entry is skipped and the later ones move up, their order kept.
    for (int index = 1; index <= RecentFileCount; ++index)
        if (const auto path = readSetting(("fichiers/recent" + std::to_string(index)).c_str()))
            paths.push_back(*path);
    setRecentFiles(paths);
    if (const auto folder = readSetting("fichiers/dossier"))
        setLastFileFolder(*folder);
    for (int slot = 0; slot < WorkspaceViewCount; ++slot) {
        const auto x = readSettingNumber(viewKey(slot, "x").c_str(), -Far, Far);
        const auto y = readSettingNumber(viewKey(slot, "y").c_str(), -Far, Far);
        if (x && y)
            setViewPlace(slot, ViewPlace{true, *x, *y});
    }
}

void readFramePlace() {
    WINDOWPLACEMENT placement;
    framePlace.known = GetWindowPlacement(frameWindow.hwnd, &placement) != FALSE;
    // The normal position is the restored rectangle even while the frame is maximised, so
    // un-maximising in the next run still has a sensible size.
    framePlace.rect = placement.rcNormalPosition;
    framePlace.maximised = placement.showCmd == static_cast<UINT>(SW_SHOWMAXIMIZED);
}

void saveSettings() {
    if (framePlace.known) {
        const RECT& rect = framePlace.rect;
        writeSetting("cadre/x", std::to_string(rect.left));
        writeSetting("cadre/y", std::to_string(rect.top));
        writeSetting("cadre/largeur", std::to_string(rect.right - rect.left));
        writeSetting("cadre/hauteur", std::to_string(rect.bottom - rect.top));
        writeSetting("cadre/agrandi", framePlace.maximised ? "1" : "0");
    }
    writeSetting("affichage/regles", showRulers != 0 ? "1" : "0");
    writeSetting("affichage/axe_souris", showMouseAxes != 0 ? "1" : "0");
    if (!lastFileFolder().empty())
        writeSetting("fichiers/dossier", lastFileFolder());
    for (int slot = 0; slot < WorkspaceViewCount; ++slot) {
        // A view without a known place writes nothing, so an earlier stored place survives.
        const ViewPlace place = viewPlace(slot);
        if (!place.known)
            continue;
        writeSetting(viewKey(slot, "x").c_str(), std::to_string(place.x));
        writeSetting(viewKey(slot, "y").c_str(), std::to_string(place.y));
    }
    // The recent files are stored as they change (editor/recent_files.h).
    flushSettings();
}
