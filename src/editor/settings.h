// What the editor remembers from one run to the next, in the platform's settings
// (platform/settings.h): the frame's place and size and whether it was maximised, "Regles"
// and "Axe de la souris", the recent files, the folder of the file dialogs and the places of
// the views that had been open. Nothing else is changed at start: no view opens.
//
// A value that is absent, not a number or out of range keeps the default, so a first run
// (or a damaged file) starts exactly as the program always has.
#pragma once

// Before the frame is created: its place and outer size from the last run, kept on the
// screen, and maximised or not. Assumes frameWindow has been prepared.
void applyFrameSettings();
// After the frame, its menu and its status bar exist: the options with their check marks,
// the recent files, the folder and the views' places.
void applyEditorSettings();
// At the frame's close, after the views' windows went: stores everything listed above.
// The frame's place is read before, with readFramePlace, while its window exists.
void readFramePlace();
void saveSettings();
