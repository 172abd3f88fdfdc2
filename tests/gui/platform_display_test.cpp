// The desktop's depth and the windows on a real X server: Xvfb at 16 and at 24 bits runs
// this same test program again under Qt's X11 platform (see support/x_server.h where
// Xvfb is missing).
#include "platform/ddraw.h"
#include "platform/pixel_format.h"
#include "support/window_harness.h"
#include "support/x_server.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Checks the depth reported for the desktop and the pixels that reach a screen. Under the
// offscreen platform the depth is set and read back in place. For a real X server, one test starts
// Xvfb at each depth and runs this program again with a filter that picks the probe test, handing
// it the display and the depth through the environment. The probe blits a pattern from a memory
// surface to a window and compares it with a grab of the screen; its exit code and output carry
// the result back.
int desktopDepth() {
    const HDC dc = GetDC(GetDesktopWindow());
    const int depth = GetDeviceCaps(dc, BITSPIXEL);
    ReleaseDC(GetDesktopWindow(), dc);
    return depth;
}

TEST(Display, OffscreenDepthIsTheOneSet) {
    if (QGuiApplication::platformName() != "offscreen")
        GTEST_SKIP() << "runs under the offscreen platform";
    for (int depth : {16, 24}) {
        setOffscreenBitsPerPixel(depth);
        EXPECT_EQ(desktopDepth(), depth);
    }
    // The depth is set outside any object of this test, so it would otherwise stay at the loop's
    // last value for later tests.
    setOffscreenBitsPerPixel(24);
}

// An Xvfb server on a free display, stopped with the object.
class XServer {
public:
    XServer(int depth) {
        // With -displayfd 1 the server picks the display number and writes it to its standard
        // output, so a line of "99" becomes ":99". If the server fails to start or writes nothing
        // in time, display stays empty, which the caller checks.
        server.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0",
                              QString("1023x768x%1").arg(depth)});
        if (server.waitForStarted() && server.waitForReadyRead())
            display = ":" + QString::fromLatin1(server.readLine()).trimmed();
    }
    ~XServer() {
        server.terminate();
        server.waitForFinished();
    }
    QString display;

private:
    QProcess server;
};

TEST(Display, XServerDepthsAndPictures) {
    KAVREL_NEED_XVFB();
    for (int depth : {16, 24}) {
        XServer server(depth);
        ASSERT_FALSE(server.display.isEmpty());
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("DISPLAY", server.display);
        environment.insert("KAVREL_PROBE_DEPTH", QString::number(depth));
        probe.setProcessEnvironment(environment);
        probe.setProcessChannelMode(QProcess::MergedChannels);
        probe.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=XServerProbe.*"});
        ASSERT_TRUE(probe.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(probe.readAll());
        EXPECT_EQ(probe.exitCode(), 0) << output.toStdString();
        // The exit code is not enough: it is also 0 when the probe skips itself or the filter
        // matches no test.
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        EXPECT_FALSE(output.contains("SKIPPED")) << output.toStdString();
    }
}

// A pixel pattern in the depth's layout, and what it looks like on the screen.
DWORD pattern(int x, int y, int depth) {
    // Red follows the column, green the row and blue their sum, so a shifted picture or swapped
    // axes show up. Values wrap at 256: pixel (100, 10) gets red 300 & 0xFF = 44, green 30 and
    // blue 220.
    const int r = (x * 3) & 0xFF, g = (y * 3) & 0xFF, b = ((x + y) * 2) & 0xFF;
    return packPixel(static_cast<unsigned>(r), static_cast<unsigned>(g), static_cast<unsigned>(b),
                     depth);
}

// Unpacking the packed value keeps the precision lost at 16 bits in the expected colour too.
QRgb onScreen(DWORD value, int depth) {
    const PixelColour colour = unpackPixel(value, depth);
    return qRgb(colour.red, colour.green, colour.blue);
}

// Run by XServerDepthsAndPictures inside Xvfb.
TEST(XServerProbe, DepthCentringAndPresents) {
    const int depth = qEnvironmentVariableIntValue("KAVREL_PROBE_DEPTH");
    // An unset variable reads as 0, so an ordinary run of the whole program skips here.
    if (depth == 0)
        GTEST_SKIP() << "runs inside Xvfb only";
    EXPECT_EQ(desktopDepth(), depth);

    harness::Desktop desktop;
    // A 400-pixel frame on a 1023 x 768 screen: each half truncated on its own.
    EXPECT_EQ(desktop.frame.x, 311);
    EXPECT_EQ(desktop.frame.y, 184);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(outerWidget(desktop.frame.hwnd)));

    AppWindow& view = desktop.openView(0, "Dessus");
    harness::pump();
    IDirectDraw* directDraw = nullptr;
    ASSERT_EQ(DirectDrawCreate(nullptr, &directDraw, nullptr), DD_OK);
    directDraw->SetCooperativeLevel(view.hwnd, DDSCL_NORMAL);
    DDSURFACEDESC front{};
    front.dwSize = sizeof front;
    front.dwFlags = DDSD_CAPS;
    front.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    IDirectDrawSurface* primary = nullptr;
    directDraw->CreateSurface(&front, &primary, nullptr);
    DDSURFACEDESC back{};
    back.dwSize = sizeof back;
    back.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    back.dwWidth = static_cast<DWORD>(view.width);
    back.dwHeight = static_cast<DWORD>(view.height);
    // The buffer has the size of the view, so the blit below copies pixel for pixel without
    // stretching.
    back.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    IDirectDrawSurface* buffer = nullptr;
    ASSERT_EQ(directDraw->CreateSurface(&back, &buffer, nullptr), DD_OK);
    ASSERT_EQ(buffer->bitsPerPixel(), depth);
    IDirectDrawClipper* clipper = nullptr;
    directDraw->CreateClipper(0, &clipper, nullptr);
    clipper->SetHWnd(0, view.hwnd);
    primary->SetClipper(clipper);
    // Rows are stepped by the surface's pitch, which may be wider than the pixels need; within a
    // row a pixel takes 2 bytes at 16 bits and 3 at 24.
    for (int y = 0; y < view.height; ++y)
        for (int x = 0; x < view.width; ++x)
            storePixel(buffer->bits() + y * buffer->pitch() + x * (depth / 8), pattern(x, y, depth),
                       depth);
    RECT area{0, 0, view.width, view.height};
    // The target rectangle is in screen coordinates, the source in the buffer's own.
    EXPECT_EQ(primary->Blt(&view.screenClientRect, buffer, &area, DDBLT_WAIT, nullptr), DD_OK);
    // What the X server shows, read back from the screen itself once Qt has painted.
    QImage screen;
    // The grab covers the whole screen, hence the view's screen offset on each lookup. The mask
    // drops alpha, which is not part of the comparison.
    auto wrongPixels = [&] {
        harness::pump();
        screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        int wrong = 0;
        for (int y = 0; y < view.height; ++y)
            for (int x = 0; x < view.width; ++x)
                if ((screen.pixel(view.screenClientRect.left + x, view.screenClientRect.top + y) &
                     0xFFFFFF) != (onScreen(pattern(x, y, depth), depth) & 0xFFFFFF))
                    ++wrong;
        return wrong;
    };
    // Painting reaches the server some time after the blit, so the grab is repeated until it
    // matches or the wait runs out; wrong keeps the last count for the message.
    int wrong = -1;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (wrong = wrongPixels()) == 0; }))
        << wrong << " pixels differ";
    QDir().mkpath(KAVREL_TEST_OUTPUT_DIR);
    // The last grab is saved even after a mismatch, under a name for each depth so that one run
    // does not overwrite the other.
    screen.save(QString(KAVREL_TEST_OUTPUT_DIR "/platform_screen_%1.png").arg(depth));

    buffer->Release();
    primary->Release();
    clipper->Release();
    directDraw->Release();
}

} // namespace
