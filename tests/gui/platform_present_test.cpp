// Presents: the back buffer's pixels in the view's client area, kept and repainted.
#include "platform/ddraw.h"
#include "platform/pixel_format.h"
#include "support/window_harness.h"

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// The surfaces of one view as the drawing surface makes them: a primary surface clipped to
// the window and a back buffer of the client's size.
struct Surfaces {
    explicit Surfaces(HWND window, int width, int height) {
        EXPECT_EQ(DirectDrawCreate(nullptr, &directDraw, nullptr), DD_OK);
        directDraw->SetCooperativeLevel(window, DDSCL_NORMAL);
        DDSURFACEDESC front{};
        front.dwSize = sizeof front;
        front.dwFlags = DDSD_CAPS;
        front.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
        EXPECT_EQ(directDraw->CreateSurface(&front, &primary, nullptr), DD_OK);
        DDSURFACEDESC back{};
        back.dwSize = sizeof back;
        back.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        back.dwWidth = static_cast<DWORD>(width);
        back.dwHeight = static_cast<DWORD>(height);
        back.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
        EXPECT_EQ(directDraw->CreateSurface(&back, &buffer, nullptr), DD_OK);
        EXPECT_EQ(directDraw->CreateClipper(0, &clipper, nullptr), DD_OK);
        clipper->SetHWnd(0, window);
        primary->SetClipper(clipper);
    }
    ~Surfaces() {
        buffer->Release();
        primary->Release();
        clipper->Release();
        directDraw->Release();
    }
    IDirectDraw* directDraw = nullptr;
    IDirectDrawSurface* primary = nullptr;
    IDirectDrawSurface* buffer = nullptr;
    IDirectDrawClipper* clipper = nullptr;
};

// A pixel value that differs in every channel from its neighbours, in the depth's layout.
DWORD pattern(int x, int y, int depth) {
    const int r = (x * 7 + y) & 0xFF, g = (y * 5 + 3 * x) & 0xFF, b = (x ^ y) & 0xFF;
    return packPixel(static_cast<unsigned>(r), static_cast<unsigned>(g), static_cast<unsigned>(b),
                     depth);
}

// The colour a pixel value stands for on the screen.
QRgb shown(DWORD value, int depth) {
    const PixelColour colour = unpackPixel(value, depth);
    return qRgb(colour.red, colour.green, colour.blue);
}

void draw(IDirectDrawSurface* buffer, int depth) {
    DDSURFACEDESC lock{};
    lock.dwSize = sizeof lock;
    ASSERT_EQ(buffer->Lock(nullptr, &lock, DDLOCK_WAIT, nullptr), DD_OK);
    auto* bits = static_cast<BYTE*>(lock.lpSurface);
    for (int y = 0; y < buffer->height(); ++y)
        for (int x = 0; x < buffer->width(); ++x)
            storePixel(bits + y * lock.lPitch + x * (depth / 8), pattern(x, y, depth), depth);
    buffer->Unlock(lock.lpSurface);
}

// How many pixels of the client area differ from the pattern (0 when the picture is exact).
int mismatches(HWND window, int depth) {
    const QImage picture = harness::client(window)->grab().toImage();
    int wrong = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if ((picture.pixel(x, y) & 0xFFFFFF) != (shown(pattern(x, y, depth), depth) & 0xFFFFFF))
                ++wrong;
    return wrong;
}

class PresentTest : public ::testing::TestWithParam<int> {
protected:
    void TearDown() override { setOffscreenBitsPerPixel(24); }
};

TEST_P(PresentTest, ShowsExactlyTheBackBufferAndRepaintsFromIt) {
    const int depth = GetParam();
    setOffscreenBitsPerPixel(depth);
    harness::Desktop desktop;
    AppWindow& view = desktop.openView(0, "Dessus");
    harness::pump();
    Surfaces surfaces(view.hwnd, view.width, view.height);
    ASSERT_EQ(surfaces.buffer->bitsPerPixel(), depth);
    draw(surfaces.buffer, depth);
    RECT area{0, 0, view.width, view.height};
    harness::log().clear();
    ASSERT_EQ(
        surfaces.primary->Blt(&view.screenClientRect, surfaces.buffer, &area, DDBLT_WAIT, nullptr),
        DD_OK);
    harness::pump();
    // A present is no repaint the window hears of (else every present would cause another).
    EXPECT_TRUE(harness::received(WM_PAINT).empty());
    EXPECT_TRUE(harness::received(WM_NCPAINT).empty());
    EXPECT_EQ(mismatches(view.hwnd, depth), 0);

    // Covered and uncovered: the window paints the kept picture again.
    AppWindow& cover = desktop.openView(1, "Bas");
    harness::pump();
    DestroyWindow(cover.hwnd);
    harness::pump();
    harness::client(view.hwnd)->repaint();
    EXPECT_EQ(mismatches(view.hwnd, depth), 0);

    // The next present replaces it; a window that is gone shows nothing.
    DDBLTFX fill{};
    fill.dwSize = sizeof fill;
    fill.dwFillColor = depth == 16 ? 0xF800 : 0xFF0000;
    surfaces.buffer->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fill);
    surfaces.primary->Blt(&view.screenClientRect, surfaces.buffer, &area, DDBLT_WAIT, nullptr);
    EXPECT_EQ(harness::client(view.hwnd)->grab().toImage().pixel(17, 33) & 0xFFFFFF, 0xFF0000u);
    DestroyWindow(view.hwnd);
    EXPECT_LT(
        surfaces.primary->Blt(&view.screenClientRect, surfaces.buffer, &area, DDBLT_WAIT, nullptr),
        0);
}

INSTANTIATE_TEST_SUITE_P(Depths, PresentTest, ::testing::Values(16, 24));

} // namespace
