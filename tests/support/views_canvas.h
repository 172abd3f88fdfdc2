// Expected pictures of the orthographic views, built shape by shape from the drawing
// rules, and their comparison with a surface pixel by pixel.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

class DrawSurface;

namespace testing_support {

// The pixels the rules set for a sloped line from (x1, y1) towards (x2, y2) (the end
// left out), followed step by step over its whole length and kept where they land
// inside width x height. Both ends must differ in x and in y.
std::vector<std::pair<int, int>> referenceSteppedLine(std::int64_t x1, std::int64_t y1,
                                                      std::int64_t x2, std::int64_t y2, int width,
                                                      int height);

class ExpectedPicture {
public:
    ExpectedPicture(int width, int height, std::uint32_t background);

    void point(int x, int y, std::uint32_t value);
    // Vertical and horizontal lines with both ends, sloped ones without the last.
    void line(int x1, int y1, int x2, int y2, std::uint32_t value);
    // The three-by-three plus of a normal vertex.
    void plus(int x, int y, std::uint32_t value);
    // The centre pixel and the 11-pixel square outline of a selected vertex.
    void square(int x, int y, std::uint32_t value);

    int width() const { return columns; }
    int height() const { return rows; }
    std::uint32_t at(int x, int y) const;

private:
    int columns;
    int rows;
    std::vector<std::uint32_t> values;
};

// Passes when every pixel of the surface's back buffer holds the expected value; else
// names the number of wrong pixels and the first few.
::testing::AssertionResult samePixels(const DrawSurface& surface, const ExpectedPicture& expected);

} // namespace testing_support
