// Pictures of drawing surfaces for the engine's tests: reading a back buffer into an
// image and comparing it with a stored picture in tests/golden/.
#pragma once

#include "platform/ddraw.h"

#include <QImage>

#include <string>

namespace rmtest {

// The surface's pixels as 8-bit red, green, blue; 16-bit channels are widened by repeating
// their top bits, so white stays white.
QImage surfaceImage(platform::IDirectDrawSurface& surface);

// Empty when `picture` equals tests/golden/`name` pixel for pixel; otherwise the reason,
// and the picture is written under the test output folder with the same name so it can be
// looked at (or stored as the new reference once checked by eye).
std::string compareWithGolden(const QImage& picture, const std::string& name);

} // namespace rmtest
