#include "views/view_options.h"

int desktopBitsPerPixel = 16;
// (100, 100, 100) at 16 bits per pixel, matching desktopBitsPerPixel until start-up.
std::uint32_t RulerColour = 0x632C;
int showRulers = 1;
int showMouseAxes = 0;
