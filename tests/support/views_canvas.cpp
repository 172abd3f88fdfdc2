/*
 * Builds an expected picture in a row-by-row pixel array and compares it with a surface. Each
 * shape ends in point, which drops what falls outside, so shapes may hang over the edge. Sloped
 * lines go through the fixed-point stepper, straight ones are filled directly, and samePixels then
 * walks both pictures together.
 */
#include "support/views_canvas.h"

#include "views/draw_surface.h"

#include <algorithm>
#include <cstdlib>

namespace testing_support {

namespace {

// Rounds towards minus infinity, where plain division rounds towards zero: -1 over 1024 gives -((1
// + 1023) / 1024) = -1, so a step just left of the picture does not land in column 0. The divisor
// must be positive.
std::int64_t floorDivide(std::int64_t a, std::int64_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

std::vector<std::pair<int, int>> referenceSteppedLine(std::int64_t x1, std::int64_t y1,
                                                      std::int64_t x2, std::int64_t y2, int width,
                                                      int height) {
    const std::int64_t dx = x2 - x1;
    const std::int64_t dy = y2 - y1;
    // One step per pixel of the longer axis, in 1/1024 pixel. From (0, 0) to (3, 2), n is 3, sx
    // 1024 and sy 2048 / 3 = 682, which gives (0, 0), (1, 0) and (2, 1). Equal ends would divide
    // by zero.
    const std::int64_t n = std::max(std::llabs(dx), std::llabs(dy));
    const std::int64_t sx = dx * 1024 / n;
    const std::int64_t sy = dy * 1024 / n;
    std::int64_t px = x1 * 1024;
    std::int64_t py = y1 * 1024;
    std::vector<std::pair<int, int>> pixels;
    for (std::int64_t k = 0; k < n; ++k, px += sx, py += sy) {
        const std::int64_t column = floorDivide(px, 1024);
        const std::int64_t row = floorDivide(py, 1024);
        // Steps outside are skipped one by one, so the pixels inside keep the rounding of the
        // whole line.
        if (column >= 0 && column < width && row >= 0 && row < height)
            pixels.emplace_back(static_cast<int>(column), static_cast<int>(row));
    }
    return pixels;
}

ExpectedPicture::ExpectedPicture(int width, int height, std::uint32_t background)
    : columns(width), rows(height),
      values(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), background) {}

void ExpectedPicture::point(int x, int y, std::uint32_t value) {
    if (x >= 0 && x < columns && y >= 0 && y < rows)
        values[static_cast<std::size_t>(y) * static_cast<std::size_t>(columns) +
               static_cast<std::size_t>(x)] = value;
}

void ExpectedPicture::line(int x1, int y1, int x2, int y2, std::uint32_t value) {
    // Equal ends come here too and set one pixel, so the stepper is not called with a zero length.
    if (x1 == x2) {
        for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
            point(x1, y, value);
    } else if (y1 == y2) {
        for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x)
            point(x, y1, value);
    } else {
        for (const auto& [x, y] : referenceSteppedLine(x1, y1, x2, y2, columns, rows))
            point(x, y, value);
    }
}

void ExpectedPicture::plus(int x, int y, std::uint32_t value) {
    line(x - 1, y, x + 1, y, value);
    line(x, y - 1, x, y + 1, value);
}

void ExpectedPicture::square(int x, int y, std::uint32_t value) {
    point(x, y, value);
    line(x - 5, y - 5, x + 5, y - 5, value);
    line(x - 5, y + 5, x + 5, y + 5, value);
    line(x - 5, y - 5, x - 5, y + 5, value);
    line(x + 5, y - 5, x + 5, y + 5, value);
}

// Unlike point, this checks no bounds: the caller must stay inside the picture.
std::uint32_t ExpectedPicture::at(int x, int y) const {
    return values[static_cast<std::size_t>(y) * static_cast<std::size_t>(columns) +
                  static_cast<std::size_t>(x)];
}

::testing::AssertionResult samePixels(const DrawSurface& surface, const ExpectedPicture& expected) {
    if (surface.width() != expected.width() || surface.height() != expected.height())
        return ::testing::AssertionFailure()
               << "surface " << surface.width() << "x" << surface.height() << ", expected "
               << expected.width() << "x" << expected.height();
    int wrong = 0;
    ::testing::AssertionResult result = ::testing::AssertionFailure();
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            const std::uint32_t got = surface.pixelValue(x, y);
            if (got == expected.at(x, y))
                continue;
            // Every difference is counted, but only the first eight are listed.
            if (++wrong <= 8)
                result << "\n  (" << x << ", " << y << "): 0x" << std::hex << got
                       << " instead of 0x" << expected.at(x, y) << std::dec;
        }
    if (wrong == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong << " pixels differ:" << result.message();
}

} // namespace testing_support
