// The window system's side of a present: copies a back buffer into a window's client
// area. Internal to the platform layer.
#pragma once

#include "platform/ddraw.h"

namespace platform {

// Shows `sourceArea` of `source` at `destination` (screen coordinates) inside the client
// area of `window`, converting from the surface's pixel layout. The window keeps the
// picture and repaints from it until the next present.
HRESULT presentToWindow(HWND window, const RECT& destination, const IDirectDrawSurface& source,
                        const RECT& sourceArea);

} // namespace platform
