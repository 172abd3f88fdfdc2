// Start of the platform: the Qt application object, the French translations of Qt's own
// texts (buttons of the standard dialogs and message boxes), and the process instance.
#pragma once

#include "platform/types.h"

namespace platform {

// The program's entry point as the start-up code writes it: (instance, previous instance,
// command line, show command), returning the exit code.
using EntryPoint = int (*)(HINSTANCE, HINSTANCE, char*, int);

// Creates the QApplication from argc and argv (when no window system can be reached, it
// says so on standard error and ends the process with status 1), loads the French
// translations, then runs `entry` with processInstance(), no previous instance,
// `commandLine` (copied; empty when not given) and SW_SHOWNORMAL, and returns its result.
// The QApplication lives until `entry` returns.
int runProgram(int& argc, char** argv, EntryPoint entry, const char* commandLine = "");

// Loads Qt's French translations (qt_fr, the catalogues of every Qt module installed, else
// qtbase_fr, from Qt's translation folder, as Debian's qt6-translations-l10n installs it)
// into the running QApplication, once, and makes French the default locale, so that the
// standard dialogs read in French throughout (the file dialogs' types, sizes and dates
// included). Returns false when they cannot be found; Qt's texts then stay in English. runProgram
// calls it; a test program that made its own QApplication calls it itself.
bool loadFrenchTranslations();

// The handle of the program's one module: the instance that holds its resources.
HINSTANCE processInstance();

} // namespace platform
