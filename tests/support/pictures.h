// Pictures in tests: a drawing surface's back buffer as an 8-bit RGB image (the same
// widening as the PNG files kvl writes), and comparison with a stored picture.
#pragma once

#include <QImage>
#include <gtest/gtest.h>

#include <string>

class DrawSurface;

namespace testing_support {

// The back buffer of `surface` as a Format_RGB888 image: 24-bit pixels as their bytes,
// 16-bit pixels with each channel widened by repeating its top bits. A null image when
// the surface has no back buffer.
QImage surfacePicture(const DrawSurface& surface);

// Compares `actual` with tests/golden/NAME (a PNG). On a mismatch, or when the stored
// picture is missing, writes `actual` to KAVREL_TEST_OUTPUT_DIR/NAME and fails with the
// size or the number of differing pixels and the first of them. With the environment
// variable KAVREL_UPDATE_GOLDEN=1 it stores `actual` as tests/golden/NAME instead.
::testing::AssertionResult matchesGolden(const QImage& actual, const std::string& name);

} // namespace testing_support
