// Drawing surfaces: a DirectDraw-style object per view with a primary surface that
// stands for the screen, off-screen back buffers in memory in the display's pixel layout
// (16-bit 5-6-5 or 24-bit blue, green, red), clippers naming the window a present lands
// in, lock, colour fill and blit.
//
// Objects are reference counted (ReferenceCounted): every Create* hands out one
// reference, Release drops it and frees the object at zero. Results are HRESULTs, negative on
// failure.
#pragma once

#include "platform/reference_counted.h"
#include "platform/types.h"

#include <cstdint>
#include <memory>

namespace platform {

constexpr DWORD DDSCL_NORMAL = 8;

constexpr DWORD DDSD_CAPS = 0x1;
constexpr DWORD DDSD_HEIGHT = 0x2;
constexpr DWORD DDSD_WIDTH = 0x4;
constexpr DWORD DDSD_PITCH = 0x8;
constexpr DWORD DDSD_PIXELFORMAT = 0x1000;

constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x40;
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x200;
constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x800;
constexpr DWORD DDSCAPS_3DDEVICE = 0x2000;
constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x4000;

constexpr DWORD DDBLT_COLORFILL = 0x400;
constexpr DWORD DDBLT_WAIT = 0x1000000;

constexpr DWORD DDLOCK_WAIT = 0x1;

constexpr HRESULT DDERR_GENERIC = E_FAIL;
constexpr HRESULT DDERR_INVALIDPARAMS = E_INVALIDARG;
constexpr HRESULT DDERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DDERR_SURFACEBUSY = static_cast<HRESULT>(0x887601AEu);
constexpr HRESULT DDERR_NOTLOCKED = static_cast<HRESULT>(0x887602A0u);
constexpr HRESULT DDERR_UNSUPPORTED = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT DDERR_NOCLIPPERATTACHED = static_cast<HRESULT>(0x88760242u);

struct DDSCAPS {
    DWORD dwCaps = 0;
};

struct DDPIXELFORMAT {
    DWORD dwSize = 0;
    DWORD dwRGBBitCount = 0;
};

struct DDSURFACEDESC {
    DWORD dwSize = 0;
    DWORD dwFlags = 0;
    DWORD dwHeight = 0;
    DWORD dwWidth = 0;
    LONG lPitch = 0;
    void* lpSurface = nullptr;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS ddsCaps;
};

struct DDBLTFX {
    DWORD dwSize = 0;
    DWORD dwFillColor = 0;
};

class IDirectDrawClipper;
class IDirectDrawSurface;

class IDirectDraw : public ReferenceCounted<IDirectDraw> {
public:
    // Remembers the window; any level is accepted. A null window is allowed: such an
    // object serves surfaces that are never shown (the command-line tool, tests).
    HRESULT SetCooperativeLevel(HWND window, DWORD flags);
    // DDSCAPS_PRIMARYSURFACE gives the screen surface (no pixels of its own); with
    // DDSCAPS_OFFSCREENPLAIN and DDSD_WIDTH | DDSD_HEIGHT a back buffer of that size in
    // this object's depth, zero-filled. Fails with DDERR_INVALIDPARAMS for a missing or
    // out-of-range size (1 to 8192 pixels a side) and DDERR_OUTOFMEMORY when the memory
    // cannot be had.
    HRESULT CreateSurface(DDSURFACEDESC* description, IDirectDrawSurface** surface, void* outer);
    HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** clipper, void* outer);

    int bitsPerPixel() const { return depth; }

private:
    friend HRESULT DirectDrawCreate(void*, IDirectDraw**, void*);
    IDirectDraw() = default;
    int depth = 24;
    HWND cooperativeWindow = nullptr;
};

class IDirectDrawClipper : public ReferenceCounted<IDirectDrawClipper> {
public:
    HRESULT SetHWnd(DWORD flags, HWND window);
    HWND window() const { return clipWindow; }

private:
    friend class IDirectDraw;
    IDirectDrawClipper() = default;
    HWND clipWindow = nullptr;
};

class IDirectDrawSurface : public ReferenceCounted<IDirectDrawSurface> {
public:
    // Locks the whole surface (a null rectangle; others are refused) and fills the
    // description with the size, pitch, depth and the address of pixel (0, 0).
    // DDERR_SURFACEBUSY while already locked; DDERR_UNSUPPORTED on the primary surface.
    HRESULT Lock(RECT* area, DDSURFACEDESC* description, DWORD flags, void* event);
    HRESULT Unlock(void* pixels);
    // DDBLT_COLORFILL fills the destination rectangle (the whole surface when null) of
    // this back buffer with fx->dwFillColor's low 16 or 24 bits, clipped to the surface.
    // Without it, a blit onto the primary surface presents `source` (the part
    // `sourceArea`) into the client area of the clipper's window at `destination`, in
    // screen coordinates; with no clipper window there is nothing to show and it
    // succeeds. DDERR_SURFACEBUSY when a surface involved is locked.
    HRESULT Blt(RECT* destination, IDirectDrawSurface* source, RECT* sourceArea, DWORD flags,
                DDBLTFX* fx);
    HRESULT SetClipper(IDirectDrawClipper* clipper);
    HRESULT GetSurfaceDesc(DDSURFACEDESC* description);

    bool isPrimary() const { return primary; }
    int width() const { return surfaceWidth; }
    int height() const { return surfaceHeight; }
    int bitsPerPixel() const { return depth; }
    int pitch() const { return rowPitch; }
    // The pixel memory, for readers that copy it out (present, pictures): null for the
    // primary surface.
    const BYTE* bits() const { return memory.get(); }
    BYTE* bits() { return memory.get(); }
    IDirectDrawClipper* clipper() const { return attachedClipper; }
    // How many times the pixels may have been written: each successful Lock and each colour
    // fill counts one (writes through bits() do not). A caller that keeps what it drew
    // compares two readings to know whether anyone wrote the surface between them.
    std::uint64_t writes() const { return writeCount; }

private:
    friend class IDirectDraw;
    friend class ReferenceCounted<IDirectDrawSurface>;
    IDirectDrawSurface() = default;
    ~IDirectDrawSurface();
    bool primary = false;
    bool locked = false;
    int surfaceWidth = 0;
    int surfaceHeight = 0;
    int depth = 24;
    int rowPitch = 0;
    std::uint64_t writeCount = 0;
    std::unique_ptr<BYTE[]> memory;
    IDirectDrawClipper* attachedClipper = nullptr;
};

// Creates a drawing object for the default display (guid null); its surfaces take the
// display depth of the moment (displayBitsPerPixel).
HRESULT DirectDrawCreate(void* guid, IDirectDraw** directDraw, void* outer);

// The display's depth in bits per pixel as the surfaces use it: the screen's depth with a
// 32-bit screen of 8-bit channels counted as 24, or, with no screen (command-line tool,
// tests), the depth set by setOffscreenBitsPerPixel (24 until set).
int displayBitsPerPixel();
void setOffscreenBitsPerPixel(int bitsPerPixel);

} // namespace platform
