/*
 * Keeps the list of recent scenes in memory and mirrors it to the menu and to the settings.
 * Changes go through setRecentFiles, which filters the paths and rebuilds the menu items; adding
 * or removing a file then also stores the list. Opening an item reads the scene, then moves its
 * file to the head or, if the file is gone, drops it. The folder of the file dialogs is merely
 * held here for others to read and set.
 */
#include "editor/recent_files.h"

#include "editor/autosave.h"
#include "editor/frame_procedure.h"
#include "editor/unsaved_work.h"
#include "framework/app_window.h"
#include "platform/message_box.h"
#include "platform/settings.h"
#include "scene/editing.h"
#include "scene/history.h"
#include "scene/scene_file.h"
#include "views/view_window.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

using namespace platform;

namespace {

// Latest first, with no empty path, no repeat and at most RecentFileCount entries; setRecentFiles
// alone writes it and keeps these rules.
std::vector<std::string> files;
std::string folder;

HMENU fileMenu() {
    return GetSubMenu(GetMenu(frameWindow.hwnd), 0);
}

int quitPosition(HMENU menu) {
    for (int position = 0; position < GetMenuItemCount(menu); ++position)
        if (GetMenuItemID(menu, position) == static_cast<UINT>(QuitCommand))
            return position;
    return -1;
}

void showList() {
    const HMENU menu = fileMenu();
    if (menu == nullptr)
        return;
    // Goes through every possible command, as the list shown before may have been longer than the
    // new one.
    for (int index = 0; index < RecentFileCount; ++index)
        DeleteMenu(menu, static_cast<UINT>(FirstRecentFileCommand + index), MF_BYCOMMAND);
    // Looked up after the deletions, which move "Quitter" up.
    int quit = quitPosition(menu);
    // With the items gone, the list's own separator is the second of two before "Quitter".
    if (quit >= 2 && GetMenuItemID(menu, quit - 1) == 0 && GetMenuItemID(menu, quit - 2) == 0) {
        DeleteMenu(menu, static_cast<UINT>(quit - 1), MF_BYPOSITION);
        --quit;
    }
    if (files.empty() || quit < 0)
        return;
    for (std::size_t index = 0; index < files.size(); ++index) {
        const std::string name = std::filesystem::path(files[index]).filename().string();
        const std::string text = "&" + std::to_string(index + 1) + " " + name;
        const auto command = static_cast<UINT>(FirstRecentFileCommand + static_cast<int>(index));
        // Each insertion pushes "Quitter" down by one. With it at 6 and two files, the items take
        // 6 and 7, the separator 8, and "Quitter" ends at 9.
        InsertMenuA(menu, static_cast<UINT>(quit) + static_cast<UINT>(index),
                    MF_BYPOSITION | MF_STRING, command, text.c_str());
        SetMenuItemTip(menu, command, files[index].c_str());
    }
    InsertMenuA(menu, static_cast<UINT>(quit) + static_cast<UINT>(files.size()),
                MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
}

void storeList() {
    for (int index = 0; index < RecentFileCount; ++index) {
        const std::string key = "fichiers/recent" + std::to_string(index + 1);
        // Slots past the end are removed, so that a shortened list leaves no old path behind:
        // three files write recent1 to recent3 and remove recent4 and recent5.
        if (static_cast<std::size_t>(index) < files.size())
            writeSetting(key.c_str(), files[static_cast<std::size_t>(index)]);
        else
            removeSetting(key.c_str());
    }
    flushSettings();
}

bool fileExists(const std::string& path) {
    std::error_code error;
    // The error_code form does not throw; a path that cannot be examined counts as missing.
    return std::filesystem::exists(std::filesystem::path(path), error);
}

} // namespace

const std::vector<std::string>& recentFiles() {
    return files;
}

void setRecentFiles(const std::vector<std::string>& paths) {
    // `paths` must not be `files` itself, which is emptied before it is read; the callers here
    // pass a copy. The first of two equal paths is kept, and nothing is stored in the settings.
    files.clear();
    for (const std::string& path : paths)
        if (!path.empty() && std::find(files.begin(), files.end(), path) == files.end() &&
            files.size() < static_cast<std::size_t>(RecentFileCount))
            files.push_back(path);
    showList();
}

void addRecentFile(const std::string& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    const std::string full = error ? path : absolute.lexically_normal().string();
    std::vector<std::string> paths{full};
    // An older entry for the same file follows the new head and is dropped as a repeat, so the
    // file moves up instead of appearing twice.
    paths.insert(paths.end(), files.begin(), files.end());
    setRecentFiles(paths);
    storeList();
}

void removeRecentFile(const std::string& path) {
    std::vector<std::string> paths = files;
    // Compares the exact text, so the path must be spelled as in the list.
    std::erase(paths, path);
    setRecentFiles(paths);
    storeList();
}

bool isRecentFileCommand(int command) {
    return command >= FirstRecentFileCommand && command < FirstRecentFileCommand + RecentFileCount;
}

int openRecentFile(int command) {
    const auto index = static_cast<std::size_t>(command - FirstRecentFileCommand);
    if (!isRecentFileCommand(command) || index >= files.size())
        return 0;
    if (confirmUnsavedWork() != 1)
        return 0;
    // A copy, because adding or removing a file rebuilds the list this string comes from.
    const std::string path = files[index];
    SceneFileError error;
    int replaced = 0;
    if (readSceneFile(path.c_str(), &error)) {
        clearHistory(); // a loaded scene starts a new history, as "Charger..." does
        setSceneFileName(path);
        rememberSceneAsSaved();
        addRecentFile(path);
        replaced = 1;
    } else {
        MessageBoxA(nullptr, sceneFileErrorMessage(LoadErrorText, error).c_str(), FileErrorCaption,
                    MB_OK);
        // A file that exists but cannot be read keeps its place in the list.
        if (!fileExists(path))
            removeRecentFile(path);
    }
    requestRedraw(RedrawAllViews);
    return replaced;
}

const std::string& lastFileFolder() {
    return folder;
}

void setLastFileFolder(const std::string& chosen) {
    folder = chosen;
}
