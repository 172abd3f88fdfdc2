#include "platform/present.h"

namespace platform {

// Until windows exist there is nowhere to show a picture.
HRESULT presentToWindow(HWND, const RECT&, const IDirectDrawSurface&, const RECT&) {
    return DD_OK;
}

} // namespace platform
