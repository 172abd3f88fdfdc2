// The recent files of "Fichier" and the folder the file dialogs open in.
//
// "Fichier" lists the last RecentFileCount scenes saved or loaded, the latest first, as
// "&1 name.kvl" ... with the full path as the item's tip, between the separator before
// "Quitter" and "Quitter", followed by a separator of their own; an empty list shows
// neither. The list and the folder are kept in the settings (editor/settings.h).
#pragma once

#include "editor/command_ids.h"

#include <string>
#include <vector>

inline constexpr int RecentFileCount = 5;
// The recent items' commands: FirstRecentFileCommand (editor/command_ids.h) for the first,
// and on.

const std::vector<std::string>& recentFiles();
// Replaces the list (paths after the first RecentFileCount, empty ones and repeats are
// dropped) and shows it in "Fichier". Assumes the frame exists.
void setRecentFiles(const std::vector<std::string>& paths);
// Puts the scene file at `path` (made absolute) at the head of the list, shows the list and
// stores it in the settings.
void addRecentFile(const std::string& path);
// Takes `path` out of the list, shows the list and stores it.
void removeRecentFile(const std::string& path);

// Whether `command` is one of the recent items (those shown or not).
bool isRecentFileCommand(int command);
// Loads the scene of the recent item as "Charger..." does once its file is chosen: with
// unsaved changes, first the question of confirmUnsavedWork ("Annuler" changes nothing).
// A file that cannot be read shows "Erreur lors du chargement du Fichier!" with the reason
// and leaves the scene as it was; a file that no longer exists is also taken out of the
// list. A good file replaces the scene, counts as saved and goes to the head of the list.
// Then all views are redrawn. Returns 1 when the scene was replaced.
int openRecentFile(int command);

// The folder the file dialogs open in: the one of the file last chosen in them (empty:
// the dialogs' own default).
const std::string& lastFileFolder();
void setLastFileFolder(const std::string& folder);
