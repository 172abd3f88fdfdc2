#include "views/draw_surface.h"

#include "framework/app_window.h"
#include "framework/application.h"
#include "platform/window.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace {

using platform::DDBLT_COLORFILL;
using platform::DDBLT_WAIT;
using platform::DDBLTFX;
using platform::DDSURFACEDESC;

constexpr int FixedShift = 10;
constexpr std::int64_t FixedOne = std::int64_t{1} << FixedShift;

using platform::storePixel;

std::int64_t floorDivide(std::int64_t a, std::int64_t b) { // b > 0
    const std::int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

std::int64_t ceilDivide(std::int64_t a, std::int64_t b) { // b > 0
    const std::int64_t q = a / b;
    return (a % b != 0 && a > 0) ? q + 1 : q;
}

// Narrows [first, last] to the steps k for which 0 <= start + k * step <= limit.
void keepStepsWithin(std::int64_t start, std::int64_t step, std::int64_t limit, std::int64_t& first,
                     std::int64_t& last) {
    if (step == 0) {
        if (start < 0 || start > limit)
            last = first - 1;
    } else if (step > 0) {
        first = std::max(first, ceilDivide(-start, step));
        last = std::min(last, floorDivide(limit - start, step));
    } else {
        first = std::max(first, ceilDivide(start - limit, -step));
        last = std::min(last, floorDivide(start, -step));
    }
}

// The fixed-point step along one axis: a whole pixel along the longer axis, which needs
// no division, else the signed quotient truncated toward zero.
std::int64_t stepOf(std::int64_t d, std::int64_t n) {
    if (d == n)
        return FixedOne;
    if (d == -n)
        return -FixedOne;
    return d * FixedOne / n;
}

// Runs `write` under the caller's lock, or under a lock of its own taken around it; does
// nothing when the back buffer cannot be locked.
template <class Write>
void underLock(DrawSurface& surface, Write write) {
    if (surface.backLocked) {
        write();
    } else if (surface.lockBack() == 1) {
        write();
        surface.unlockBack();
    }
}

} // namespace

DrawSurface::~DrawSurface() {
    releaseAll();
}

int DrawSurface::createForWindow(AppWindow* appWindow) {
    assert(appWindow != nullptr);
    window = appWindow;
    bitsPerPixel = window->application != nullptr ? window->application->bitsPerPixel : 0;
    if (platform::FAILED(platform::DirectDrawCreate(nullptr, &directDraw, nullptr)))
        return 0;
    if (platform::FAILED(directDraw->SetCooperativeLevel(window->hwnd, platform::DDSCL_NORMAL)))
        return 0;
    surfaceRect = {0, 0, window->width, window->height};

    // A window that was never created has no place on screen; its rectangle stays as is.
    if (window->hwnd != nullptr) {
        platform::RECT client{};
        platform::GetClientRect(window->hwnd, &client);
        platform::POINT topLeft{client.left, client.top};
        platform::POINT bottomRight{client.right, client.bottom};
        platform::ClientToScreen(window->hwnd, &topLeft);
        platform::ClientToScreen(window->hwnd, &bottomRight);
        window->screenClientRect = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    }
    return createBuffers(window->hwnd);
}

int DrawSurface::createWithoutWindow(int surfaceWidth, int surfaceHeight, int depth) {
    assert(depth == 16 || depth == 24);
    window = nullptr;
    bitsPerPixel = depth;
    // Windowless back buffers take the layout the platform is told, so that the writes,
    // which follow bitsPerPixel, and the memory agree.
    platform::setOffscreenBitsPerPixel(depth);
    if (platform::FAILED(platform::DirectDrawCreate(nullptr, &directDraw, nullptr)))
        return 0;
    if (platform::FAILED(directDraw->SetCooperativeLevel(nullptr, platform::DDSCL_NORMAL)))
        return 0;
    surfaceRect = {0, 0, surfaceWidth, surfaceHeight};
    return createBuffers(nullptr);
}

int DrawSurface::createBuffers(platform::HWND hwnd) {
    DDSURFACEDESC front{};
    front.dwSize = sizeof(DDSURFACEDESC);
    front.dwFlags = platform::DDSD_CAPS;
    front.ddsCaps.dwCaps = platform::DDSCAPS_PRIMARYSURFACE;
    if (platform::FAILED(directDraw->CreateSurface(&front, &frontSurface, nullptr)))
        return 0;

    DDSURFACEDESC back{};
    back.dwSize = sizeof(DDSURFACEDESC);
    back.dwFlags = platform::DDSD_CAPS | platform::DDSD_HEIGHT | platform::DDSD_WIDTH;
    back.dwHeight = static_cast<platform::DWORD>(height());
    back.dwWidth = static_cast<platform::DWORD>(width());
    back.ddsCaps.dwCaps = platform::DDSCAPS_OFFSCREENPLAIN | platform::DDSCAPS_3DDEVICE |
                          platform::DDSCAPS_VIDEOMEMORY;
    if (platform::FAILED(directDraw->CreateSurface(&back, &backSurface, nullptr))) {
        back = {};
        back.dwSize = sizeof(DDSURFACEDESC);
        back.dwFlags = platform::DDSD_CAPS | platform::DDSD_HEIGHT | platform::DDSD_WIDTH;
        back.dwHeight = static_cast<platform::DWORD>(height());
        back.dwWidth = static_cast<platform::DWORD>(width());
        back.ddsCaps.dwCaps = platform::DDSCAPS_OFFSCREENPLAIN | platform::DDSCAPS_3DDEVICE |
                              platform::DDSCAPS_SYSTEMMEMORY;
        if (platform::FAILED(directDraw->CreateSurface(&back, &backSurface, nullptr)))
            return 0;
    }

    if (platform::FAILED(directDraw->CreateClipper(0, &clipper, nullptr)))
        return 0;
    if (platform::FAILED(clipper->SetHWnd(0, hwnd)))
        return 0;
    if (platform::FAILED(frontSurface->SetClipper(clipper)))
        return 0;
    return 1;
}

void DrawSurface::releaseAll() {
    if (directDraw == nullptr)
        return;
    platform::releaseAndClear(backSurface);
    platform::releaseAndClear(frontSurface);
    platform::releaseAndClear(clipper);
    platform::releaseAndClear(directDraw);
    // The pointer into the released buffer must never be written through again.
    backLocked = 0;
    pixels = nullptr;
}

int DrawSurface::lockBack() {
    if (backSurface == nullptr)
        return 0;
    lockDescription = {};
    lockDescription.dwSize = sizeof(DDSURFACEDESC);
    if (platform::FAILED(
            backSurface->Lock(nullptr, &lockDescription, platform::DDLOCK_WAIT, nullptr)))
        return 0;
    // Every write assumes the surface's depth; a buffer in another layout (a display whose
    // depth changed under the program) would be overrun, so it is refused.
    if (static_cast<int>(lockDescription.ddpfPixelFormat.dwRGBBitCount) != depth()) {
        backSurface->Unlock(lockDescription.lpSurface);
        return 0;
    }
    pixels = static_cast<std::uint8_t*>(lockDescription.lpSurface);
    pitch = lockDescription.lPitch;
    backLocked = 1;
    return 1;
}

int DrawSurface::unlockBack() {
    if (backSurface != nullptr)
        backSurface->Unlock(lockDescription.lpSurface);
    backLocked = 0;
    return 1;
}

int DrawSurface::fillBack(std::uint32_t value) {
    if (backSurface == nullptr)
        return 0;
    DDBLTFX fx{};
    fx.dwSize = sizeof(DDBLTFX);
    fx.dwFillColor = value;
    return platform::SUCCEEDED(
               backSurface->Blt(&surfaceRect, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx))
               ? 1
               : 0;
}

int DrawSurface::present() {
    if (frontSurface == nullptr || backSurface == nullptr)
        return 0;
    // Without a window the clipper names none, so the copy shows nowhere.
    platform::RECT& target = window != nullptr ? window->screenClientRect : surfaceRect;
    return platform::SUCCEEDED(
               frontSurface->Blt(&target, backSurface, &surfaceRect, DDBLT_WAIT, nullptr))
               ? 1
               : 0;
}

void DrawSurface::putPixel(std::int32_t x, std::int32_t y, std::uint32_t value) {
    const int bits = depth();
    if (x < 0 || x >= width() || y < 0 || y >= height() || (bits != 16 && bits != 24))
        return;
    underLock(*this, [&] {
        std::uint8_t* at = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
        if (bits == 16)
            storePixel<2>(at + static_cast<std::ptrdiff_t>(x) * 2, value);
        else
            storePixel<3>(at + static_cast<std::ptrdiff_t>(x) * 3, value);
    });
}

template <int Bytes>
void DrawSurface::span(std::int32_t x1, std::int32_t y, std::int32_t x2, std::uint32_t value) {
    if (x1 > x2)
        std::swap(x1, x2);
    if (y < 0 || y >= height() || x2 < 0 || x1 >= width())
        return;
    x1 = std::max(x1, 0);
    x2 = std::min(x2, width() - 1);
    underLock(*this, [&] {
        std::uint8_t* at = pixels + static_cast<std::ptrdiff_t>(y) * pitch +
                           static_cast<std::ptrdiff_t>(x1) * Bytes;
        for (std::int32_t x = x1; x <= x2; ++x, at += Bytes)
            storePixel<Bytes>(at, value);
    });
}

template <int Bytes>
void DrawSurface::column(std::int32_t x, std::int32_t y1, std::int32_t y2, std::uint32_t value) {
    if (y1 > y2)
        std::swap(y1, y2);
    if (x < 0 || x >= width() || y2 < 0 || y1 >= height())
        return;
    y1 = std::max(y1, 0);
    y2 = std::min(y2, height() - 1);
    underLock(*this, [&] {
        std::uint8_t* at = pixels + static_cast<std::ptrdiff_t>(y1) * pitch +
                           static_cast<std::ptrdiff_t>(x) * Bytes;
        for (std::int32_t y = y1; y <= y2; ++y, at += pitch)
            storePixel<Bytes>(at, value);
    });
}

template <int Bytes>
void DrawSurface::steps(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                        std::uint32_t value) {
    // 64-bit arithmetic: the differences of 32-bit ends and their fixed-point forms need it.
    const std::int64_t dx = std::int64_t{x2} - x1;
    const std::int64_t dy = std::int64_t{y2} - y1;
    const std::int64_t n = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
    if (n == 0)
        return;
    const std::int64_t sx = stepOf(dx, n);
    const std::int64_t sy = stepOf(dy, n);
    std::int64_t px = std::int64_t{x1} * FixedOne;
    std::int64_t py = std::int64_t{y1} * FixedOne;
    std::int64_t first = 0;
    std::int64_t last = n - 1;
    const std::int32_t w = width();
    const std::int32_t h = height();
    // Every step lies between the two ends, so a line with both ends inside needs no
    // clipping; otherwise only the steps that land inside are visited.
    const bool inside =
        x1 >= 0 && x1 < w && x2 >= 0 && x2 < w && y1 >= 0 && y1 < h && y2 >= 0 && y2 < h;
    if (!inside) {
        keepStepsWithin(px, sx, std::int64_t{w} * FixedOne - 1, first, last);
        keepStepsWithin(py, sy, std::int64_t{h} * FixedOne - 1, first, last);
        if (first > last)
            return;
    }
    underLock(*this, [&] {
        px += first * sx;
        py += first * sy;
        // Both positions are non-negative here, so the shifts are the floors.
        for (std::int64_t k = first; k <= last; ++k, px += sx, py += sy)
            storePixel<Bytes>(pixels + (py >> FixedShift) * pitch + (px >> FixedShift) * Bytes,
                              value);
    });
}

void DrawSurface::horizontalSpan(std::int32_t x1, std::int32_t y, std::int32_t x2,
                                 std::uint32_t value) {
    const int bits = depth();
    if (bits == 16)
        span<2>(x1, y, x2, value);
    else if (bits == 24)
        span<3>(x1, y, x2, value);
}

void DrawSurface::verticalSpan(std::int32_t x, std::int32_t y1, std::int32_t y2,
                               std::uint32_t value) {
    const int bits = depth();
    if (bits == 16)
        column<2>(x, y1, y2, value);
    else if (bits == 24)
        column<3>(x, y1, y2, value);
}

void DrawSurface::steppedLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                              std::uint32_t value) {
    const int bits = depth();
    if (bits == 16)
        steps<2>(x1, y1, x2, y2, value);
    else if (bits == 24)
        steps<3>(x1, y1, x2, y2, value);
}

// Flattened: lines of a few pixels are the common case, and the calls would cost more
// than their pixels.
[[gnu::flatten]] int DrawSurface::drawAnyLine(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                              std::int32_t y2, std::uint32_t value) {
    // The depth is read once per line rather than once per primitive below.
    const int bits = depth();
    if (x1 == x2) {
        if (bits == 16)
            column<2>(x1, y1, y2, value);
        else if (bits == 24)
            column<3>(x1, y1, y2, value);
    } else if (y1 == y2) {
        if (bits == 16)
            span<2>(x1, y1, x2, value);
        else if (bits == 24)
            span<3>(x1, y1, x2, value);
    } else if (bits == 16) {
        steps<2>(x1, y1, x2, y2, value);
    } else if (bits == 24) {
        steps<3>(x1, y1, x2, y2, value);
    }
    return 1;
}

std::uint32_t DrawSurface::pixelValue(std::int32_t x, std::int32_t y) const {
    if (backSurface == nullptr || x < 0 || y < 0 || x >= backSurface->width() ||
        y >= backSurface->height())
        return 0;
    const int bytes = backSurface->bitsPerPixel() / 8;
    const std::uint8_t* at = backSurface->bits() +
                             static_cast<std::ptrdiff_t>(y) * backSurface->pitch() +
                             static_cast<std::ptrdiff_t>(x) * bytes;
    return platform::loadPixel(at, backSurface->bitsPerPixel());
}
