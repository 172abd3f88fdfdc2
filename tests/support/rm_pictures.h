// Pictures of the engine's drawing surfaces in tests: a platform back buffer as an image,
// to compare with testing_support::matchesGolden.
#pragma once

#include "platform/ddraw.h"

#include <QImage>

namespace rmtest {

// The surface's pixels as 8-bit red, green, blue; 16-bit channels are widened by repeating
// their top bits, so white stays white.
QImage surfaceImage(platform::IDirectDrawSurface& surface);

} // namespace rmtest
