/*
 * Keeps drawing surfaces in ordinary memory and shows them by copying them into a window. A
 * drawing object fixes the pixel depth when it is created and hands it to the surfaces it makes.
 * Callers draw into a back buffer through Lock and Unlock or a colour fill, then call Blt on the
 * primary surface, which has no pixels and passes the buffer to presentToWindow for the window of
 * its clipper. The clipper must therefore be attached before the first present.
 */
#include "platform/ddraw.h"

#include "platform/pixel_format.h"
#include "platform/present.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace platform {

namespace {

constexpr int MaxSurfaceSide = 8192;

// Cuts `area` to the surface: {-5, 10, 50, 700} on 640 by 480 becomes {0, 10, 50, 480}. An area
// wholly outside comes back inverted, not empty at zero: left 700 and right 800 give left 700 and
// right 640, so callers must test left >= right and top >= bottom.
RECT clipToSurface(const RECT* area, int width, int height) {
    RECT r{0, 0, width, height};
    if (area != nullptr) {
        r.left = std::max<LONG>(area->left, 0);
        r.top = std::max<LONG>(area->top, 0);
        r.right = std::min<LONG>(area->right, width);
        r.bottom = std::min<LONG>(area->bottom, height);
    }
    return r;
}

} // namespace

HRESULT DirectDrawCreate(void* guid, IDirectDraw** directDraw, void*) {
    if (directDraw == nullptr || guid != nullptr)
        return DDERR_INVALIDPARAMS;
    auto* object = new (std::nothrow) IDirectDraw();
    if (object == nullptr)
        return DDERR_OUTOFMEMORY;
    // Read once: a later change of display depth does not reach this object or the surfaces it
    // creates.
    object->depth = displayBitsPerPixel();
    *directDraw = object;
    return DD_OK;
}

HRESULT IDirectDraw::SetCooperativeLevel(HWND window, DWORD) {
    cooperativeWindow = window;
    return DD_OK;
}

HRESULT IDirectDraw::CreateSurface(DDSURFACEDESC* description, IDirectDrawSurface** surface,
                                   void*) {
    if (description == nullptr || surface == nullptr || !(description->dwFlags & DDSD_CAPS))
        return DDERR_INVALIDPARAMS;
    const DWORD caps = description->ddsCaps.dwCaps;
    auto* object = new (std::nothrow) IDirectDrawSurface();
    if (object == nullptr)
        return DDERR_OUTOFMEMORY;
    object->depth = depth;
    // Decided before the size is looked at: a primary surface needs no width or height, and both
    // stay 0.
    if (caps & DDSCAPS_PRIMARYSURFACE) {
        object->primary = true;
        *surface = object;
        return DD_OK;
    }
    const DWORD sized = DDSD_WIDTH | DDSD_HEIGHT;
    if ((description->dwFlags & sized) != sized || description->dwWidth == 0 ||
        description->dwHeight == 0 || description->dwWidth > MaxSurfaceSide ||
        description->dwHeight > MaxSurfaceSide) {
        delete object;
        return DDERR_INVALIDPARAMS;
    }
    object->surfaceWidth = static_cast<int>(description->dwWidth);
    object->surfaceHeight = static_cast<int>(description->dwHeight);
    // Rows start on 4-byte boundaries, as display memory is laid out.
    object->rowPitch = (object->surfaceWidth * (depth / 8) + 3) & ~3;
    // The pitch, not the width, gives the size: 5 pixels of 24 bits take 15 bytes, rounded up to a
    // pitch of 16, so 10 such rows need 160 bytes.
    const auto bytes = static_cast<std::size_t>(object->rowPitch) * object->surfaceHeight;
    object->memory.reset(new (std::nothrow) BYTE[bytes]());
    if (!object->memory) {
        delete object;
        return DDERR_OUTOFMEMORY;
    }
    *surface = object;
    return DD_OK;
}

HRESULT IDirectDraw::CreateClipper(DWORD, IDirectDrawClipper** clipper, void*) {
    if (clipper == nullptr)
        return DDERR_INVALIDPARAMS;
    auto* object = new (std::nothrow) IDirectDrawClipper();
    if (object == nullptr)
        return DDERR_OUTOFMEMORY;
    *clipper = object;
    return DD_OK;
}

HRESULT IDirectDrawClipper::SetHWnd(DWORD, HWND window) {
    clipWindow = window;
    return DD_OK;
}

IDirectDrawSurface::~IDirectDrawSurface() {
    if (attachedClipper != nullptr)
        attachedClipper->Release();
}

// The description is checked before `locked` is set, so GetSurfaceDesc cannot fail here and leave
// the surface locked. The flags are not read: a busy surface is reported at once, without waiting.
HRESULT IDirectDrawSurface::Lock(RECT* area, DDSURFACEDESC* description, DWORD, void*) {
    if (description == nullptr || area != nullptr)
        return DDERR_INVALIDPARAMS;
    if (primary)
        return DDERR_UNSUPPORTED;
    if (locked)
        return DDERR_SURFACEBUSY;
    locked = true;
    ++writeCount;
    return GetSurfaceDesc(description);
}

HRESULT IDirectDrawSurface::Unlock(void*) {
    if (!locked)
        return DDERR_NOTLOCKED;
    locked = false;
    return DD_OK;
}

HRESULT IDirectDrawSurface::GetSurfaceDesc(DDSURFACEDESC* description) {
    if (description == nullptr)
        return DDERR_INVALIDPARAMS;
    description->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    description->dwWidth = static_cast<DWORD>(surfaceWidth);
    description->dwHeight = static_cast<DWORD>(surfaceHeight);
    description->lPitch = rowPitch;
    description->lpSurface = memory.get();
    description->ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
    description->ddpfPixelFormat.dwRGBBitCount = static_cast<DWORD>(depth);
    description->ddsCaps.dwCaps =
        primary ? DDSCAPS_PRIMARYSURFACE : DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    return DD_OK;
}

HRESULT IDirectDrawSurface::Blt(RECT* destination, IDirectDrawSurface* source, RECT* sourceArea,
                                DWORD flags, DDBLTFX* fx) {
    if (flags & DDBLT_COLORFILL) {
        if (fx == nullptr || primary)
            return DDERR_INVALIDPARAMS;
        if (locked)
            return DDERR_SURFACEBUSY;
        ++writeCount;
        const RECT r = clipToSurface(destination, surfaceWidth, surfaceHeight);
        const int bytes = depth / 8;
        // Must come before the length is computed: an inverted rectangle would give a negative
        // width, which becomes a huge size once converted to size_t.
        if (r.top >= r.bottom || r.left >= r.right)
            return DD_OK;
        // Fill the first row pixel by pixel and copy it to the others: a whole-view fill
        // runs in every redraw.
        BYTE* first = memory.get() + static_cast<std::ptrdiff_t>(r.top) * rowPitch + r.left * bytes;
        for (LONG x = r.left; x < r.right; ++x)
            storePixel(first + (x - r.left) * bytes, fx->dwFillColor, depth);
        const std::size_t length = static_cast<std::size_t>(r.right - r.left) * bytes;
        for (LONG y = r.top + 1; y < r.bottom; ++y)
            std::memcpy(first + static_cast<std::ptrdiff_t>(y - r.top) * rowPitch, first, length);
        return DD_OK;
    }
    if (!primary || source == nullptr || source->primary || destination == nullptr)
        return DDERR_UNSUPPORTED;
    if (source->locked)
        return DDERR_SURFACEBUSY;
    if (attachedClipper == nullptr)
        return DDERR_NOCLIPPERATTACHED;
    if (attachedClipper->window() == nullptr)
        return DD_OK;
    // Only the source part is clipped here; the destination goes on as given, in screen
    // coordinates.
    const RECT area = clipToSurface(sourceArea, source->surfaceWidth, source->surfaceHeight);
    return presentToWindow(attachedClipper->window(), *destination, *source, area);
}

// The new clipper gains its reference before the old one loses its own. When both are the same
// object with a single reference, the other order would free it while it is being attached.
HRESULT IDirectDrawSurface::SetClipper(IDirectDrawClipper* clipper) {
    if (clipper != nullptr)
        clipper->AddRef();
    if (attachedClipper != nullptr)
        attachedClipper->Release();
    attachedClipper = clipper;
    return DD_OK;
}

} // namespace platform
