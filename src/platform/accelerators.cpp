/*
 * Keeps accelerator tables by name and turns key presses into menu commands. A table is registered
 * under a name, then loaded, which copies its rows behind a handle. That handle serves both to
 * translate key messages and to show the shortcuts in a menu.
 */
#include "platform/accelerators.h"

#include "platform/window_internal.h"
#include "platform/window_widgets.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace platform {

struct AcceleratorTableObject {
    std::vector<ACCEL> rows;
};

namespace {

std::map<std::string, std::vector<ACCEL>>& registeredTables() {
    // Built on first use, so tables can be registered even while other static objects are still
    // being initialised.
    static std::map<std::string, std::vector<ACCEL>> tables;
    return tables;
}

std::vector<std::unique_ptr<AcceleratorTableObject>>& loadedTables() {
    static std::vector<std::unique_ptr<AcceleratorTableObject>> tables;
    return tables;
}

// The Qt key of a virtual key, 0 when there is none.
int qtKeyOf(WORD key) {
    // Inverts virtualKey by trying two ranges of Qt keys once. emplace keeps the first Qt key
    // found when several share a virtual key.
    static const std::map<WPARAM, int> keys = [] {
        std::map<WPARAM, int> found;
        for (int qtKey = Qt::Key_Space; qtKey <= Qt::Key_Z; ++qtKey)
            if (const WPARAM virtualKeyOf = virtualKey(qtKey); virtualKeyOf != 0)
                found.emplace(virtualKeyOf, qtKey);
        for (int qtKey = Qt::Key_Escape; qtKey <= Qt::Key_F12; ++qtKey)
            if (const WPARAM virtualKeyOf = virtualKey(qtKey); virtualKeyOf != 0)
                found.emplace(virtualKeyOf, qtKey);
        return found;
    }();
    const auto found = keys.find(key);
    return found != keys.end() ? found->second : 0;
}

} // namespace

void registerAcceleratorTable(const char* name, std::span<const ACCEL> rows) {
    registeredTables()[name] = std::vector<ACCEL>(rows.begin(), rows.end());
}

HACCEL LoadAcceleratorsA(HINSTANCE, const char* name) {
    if (name == nullptr)
        return nullptr;
    const auto found = registeredTables().find(name);
    if (found == registeredTables().end())
        return nullptr;
    // The handle is the object's address; holding it by unique_ptr keeps that address valid when
    // the vector grows. Loading a name twice gives two handles.
    loadedTables().push_back(std::make_unique<AcceleratorTableObject>());
    loadedTables().back()->rows = found->second;
    return loadedTables().back().get();
}

int TranslateAcceleratorA(HWND window, HACCEL table, MSG* message) {
    if (table == nullptr || message == nullptr || message->message != WM_KEYDOWN ||
        liveWindow(window) == nullptr)
        return 0;
    // Shift and Control must match exactly: Ctrl+Shift+S does not trigger a row for Ctrl+S. The
    // first matching row wins.
    const DWORD held = message->keyState & (MK_SHIFT | MK_CONTROL);
    for (const ACCEL& row : table->rows) {
        const DWORD wanted =
            ((row.fVirt & FSHIFT) ? MK_SHIFT : 0) | ((row.fVirt & FCONTROL) ? MK_CONTROL : 0);
        if (row.key == message->wParam && wanted == held) {
            // As a menu choice: the command alone in wParam.
            sendMessage(window, WM_COMMAND, row.cmd, 0);
            return 1;
        }
    }
    return 0;
}

void showAccelerators(HMENU menu, HACCEL table) {
    if (menu == nullptr || table == nullptr)
        return;
    std::set<WORD> shown;
    for (const ACCEL& row : table->rows) {
        const int qtKey = qtKeyOf(row.key);
        // A menu item shows the first row of its command that has a Qt key. The key is tested
        // first, so a row without one does not use up the command's place.
        if (qtKey == 0 || !shown.insert(row.cmd).second)
            continue;
        Qt::KeyboardModifiers modifiers;
        if (row.fVirt & FSHIFT)
            modifiers |= Qt::ShiftModifier;
        if (row.fVirt & FCONTROL)
            modifiers |= Qt::ControlModifier;
        setMenuShortcut(menu, row.cmd, QKeySequence(QKeyCombination(modifiers, Qt::Key(qtKey))));
    }
}

} // namespace platform
