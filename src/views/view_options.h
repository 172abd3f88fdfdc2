// The options the views are drawn with: the desktop depth, the ruler colour packed for it
// and the two display options of the orthographic views. Plain ints used as flags, one
// program-wide instance each.
#pragma once

#include <cstdint>

// Bits per pixel of the desktop, 16 or 24 once start-up has read it (16 before).
extern int desktopBitsPerPixel;
// (100, 100, 100) packed for desktopBitsPerPixel: centre axes, ticks and mouse axes.
// Start-up packs it after reading the depth; whoever changes the depth packs it again.
extern std::uint32_t RulerColour;
// "Regles": centre axes and ticks in the orthographic views (1 at start).
extern int showRulers;
// "Axe de la souris": mouse axes in the view under the mouse (0 at start).
extern int showMouseAxes;
