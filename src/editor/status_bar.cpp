/*
 * Keeps three parts of a status bar in step with the editor: the tool, the scene's counts and the
 * mouse position. processMessage calls updateStatusBar after each message it dispatched and its
 * redraw pass; the tool and counts are compared with the values last shown and sent only when they
 * differ. The position has no such memory and follows mouse-move messages alone. createStatusBar
 * must run first, once the frame and viewPopupMenu exist, since the tool's name is read from that
 * menu.
 */
#include "editor/status_bar.h"

#include "editor/dialog_text.h"
#include "editor/view_input.h"
#include "editor/view_windows.h"
#include "framework/app_window.h"
#include "platform/status_bar.h"
#include "scene/model.h"
#include "views/geometry.h"
#include "views/interaction.h"

#include <array>
#include <cstdio>

using namespace platform;

namespace {

constexpr UINT StatusBarId = 3233;

enum Part : WPARAM { ToolPart = 0, CountsPart = 1, PositionPart = 2 };

HWND statusBar = nullptr;

// What the parts show now, so that a message that changes nothing sends nothing.
ToolMode shownTool{};
// -1 means nothing shown yet, which makes the first update send the counts.
std::array<int, 4> shownCounts{-1, -1, -1, -1};

// The pop-up item that chooses each tool: its text is the tool's name.
int toolCommand(ToolMode mode) {
    switch (mode) {
    case ToolMode::CreateVertex:
        return CreateVertexCommand;
    case ToolMode::MoveXY:
        return MoveXYCommand;
    case ToolMode::MoveX:
        return MoveXCommand;
    case ToolMode::MoveY:
        return MoveYCommand;
    case ToolMode::MoveZ:
        return MoveZCommand;
    case ToolMode::SelectVertex:
        return SelectionCommand;
    case ToolMode::SelectFace:
        return SelectionFaceCommand;
    case ToolMode::Fence:
        return FenceCommand;
    }
    // Reached only for a value outside the enumerators.
    return 0;
}

// An item's text as the menu shows it: without the mnemonic's '&' and the shortcut.
std::string shownMenuText(HMENU menu, int command) {
    // Zero-filled, so an item that is not found gives an empty text.
    std::array<char, 128> text{};
    GetMenuStringA(menu, static_cast<UINT>(command), text.data(), static_cast<int>(text.size()),
                   MF_BYCOMMAND);
    std::string shown;
    for (const char* at = text.data(); *at != '\0' && *at != '\t'; ++at) {
        // The character after '&' is copied unexamined, so a doubled one yields a single '&': "A
        // && &B\tF2" becomes "A & B". The check for the terminator keeps a trailing '&' from
        // carrying the loop past the end.
        if (*at == '&') {
            ++at;
            if (*at == '\0')
                break;
        }
        shown += *at;
    }
    return shown;
}

// SendMessageA returns only after the bar has handled the text, so callers may pass a temporary
// string.
void setPart(WPARAM part, const std::string& text) {
    SendMessageA(statusBar, SB_SETTEXTA, part, reinterpret_cast<LPARAM>(text.c_str()));
}

const char* orthoViewName(int viewId) {
    // Indexed directly by view id; the empty first entry fills index 0.
    static constexpr std::array<const char*, 7> names = {"",       "Dessus", "Bas",     "Gauche",
                                                         "Droite", "Devant", "Derrière"};
    return viewId >= FirstView && viewId <= LastView ? names[static_cast<std::size_t>(viewId)] : "";
}

// The orthographic view whose window is `window`, or 0.
int orthoViewOf(HWND window) {
    // IsWindow rejects a null handle, which would otherwise match a view whose own handle is null.
    for (int viewId = FirstView; viewId <= LastView; ++viewId)
        if (window == viewAppWindow(viewId).hwnd && IsWindow(window))
            return viewId;
    return 0;
}

} // namespace

std::string statusToolText() {
    return shownMenuText(viewPopupMenu, toolCommand(toolMode));
}

std::string statusCountsText() {
    // Four numbers of up to 11 characters and the fixed words fit in 128 bytes.
    char text[128];
    std::snprintf(text, sizeof text, "%d vertex, %d faces, %d sélectionnés, %d faces sélectionnées",
                  VertexTable.count, FaceTable.count, VertexSelection.count, FaceSelection.count);
    return text;
}

std::string statusPositionText(int viewId) {
    std::array<char, 64> x{};
    std::array<char, 64> y{};
    std::array<char, 64> z{};
    formatFixed(mouseWorld.x, x.data(), x.size());
    formatFixed(mouseWorld.y, y.data(), y.size());
    formatFixed(mouseWorld.z, z.data(), z.size());
    return std::string(orthoViewName(viewId)) + " : x " + x.data() + ", y " + y.data() + ", z " +
           z.data();
}

void createStatusBar() {
    statusBar = CreateStatusWindowA(WS_CHILD | WS_VISIBLE, "", frameWindow.hwnd, StatusBarId);
    // Right edges, not widths: the parts are 160 wide, 400 wide, and the rest of the bar for -1.
    const std::array<int, 3> edges = {160, 560, -1};
    SendMessageA(statusBar, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
    shownCounts = {-1, -1, -1, -1};
    // Recording the tool here means the update below sees no change, so its text is sent
    // explicitly. The empty message then fills in the counts and leaves the position alone.
    shownTool = toolMode;
    setPart(ToolPart, statusToolText());
    updateStatusBar(MSG{});
}

void updateStatusBar(const MSG& message) {
    // The bar is destroyed along with the frame, yet the message that closed it still leads here.
    if (IsWindow(statusBar) == FALSE)
        return;
    if (toolMode != shownTool) {
        shownTool = toolMode;
        setPart(ToolPart, statusToolText());
    }
    const std::array<int, 4> counts = {VertexTable.count, FaceTable.count, VertexSelection.count,
                                       FaceSelection.count};
    if (counts != shownCounts) {
        shownCounts = counts;
        setPart(CountsPart, statusCountsText());
    }
    // A move over an orthographic view shows its coordinates; one over another window or a
    // non-client area blanks the part. Other messages, such as keys, leave the last position
    // standing.
    if (message.message == WM_MOUSEMOVE || message.message == WM_NCMOUSEMOVE) {
        const int viewId = message.message == WM_MOUSEMOVE ? orthoViewOf(message.hwnd) : 0;
        setPart(PositionPart, viewId != 0 ? statusPositionText(viewId) : std::string());
    }
}

// Null before creation and after the bar's destruction, so callers never get a stale handle.
HWND statusBarWindow() {
    return IsWindow(statusBar) ? statusBar : nullptr;
}
