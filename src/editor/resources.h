// The program's resources: the menus "MENU1" and "SUBMENU1", the accelerator table "ACCEL1", the
// eleven cursors, the icon "ICON1" and the dialog templates, all drawn or written for this program.
#pragma once

// Registers every resource with the platform (platform/resources.h), so that the Load*
// calls find them by name. Start-up calls it once before anything is loaded; tests that
// open real windows call it too. Calling it again does no harm.
void registerResources();

// The parts registerResources calls, one per kind of resource.
void registerMenus();
void registerAccelerators();
// "NORMAL", "MIRE", "SELECTFACE", "CREATEVERTEX", "SHARE", "CROSS", "ALLDIRECTION",
// "UPDOWN", "RIGHTLEFT", "PROFONDEUR", "FENCE" and the icon "ICON1".
void registerCursorsAndIcon();
