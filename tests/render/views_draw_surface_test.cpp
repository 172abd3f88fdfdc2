// The drawing surface's pixels: lines, spans and single pixels at both depths, clipping
// of lines that reach far outside, the lock rules and colour packing.
#include "support/views_canvas.h"
#include "views/draw_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using Pixel = std::pair<int, int>;
using Pixels = std::vector<Pixel>;

class DrawSurfaceTest : public ::testing::TestWithParam<int> {
protected:
    static constexpr int Width = 250;
    static constexpr int Height = 200;

    void SetUp() override { ASSERT_EQ(surface.createWithoutWindow(Width, Height, GetParam()), 1); }

    // The pixels that hold `value`, in row order; every other pixel must still be 0.
    Pixels pixelsOf(std::uint32_t value) const {
        Pixels found;
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                const std::uint32_t v = surface.pixelValue(x, y);
                if (v == value)
                    found.emplace_back(x, y);
                else
                    EXPECT_EQ(v, 0u) << "stray pixel at " << x << "," << y;
            }
        return found;
    }

    DrawSurface surface;
};

Pixels sorted(Pixels pixels) {
    std::sort(pixels.begin(), pixels.end(), [](const Pixel& a, const Pixel& b) {
        return std::pair(a.second, a.first) < std::pair(b.second, b.first);
    });
    pixels.erase(std::unique(pixels.begin(), pixels.end()), pixels.end());
    return pixels;
}

Pixels row(int y, int x1, int x2) {
    Pixels p;
    for (int x = x1; x <= x2; ++x)
        p.emplace_back(x, y);
    return p;
}

TEST_P(DrawSurfaceTest, DrawLineSetsExactlyTheRulePixels) {
    struct Case {
        const char* name;
        int x1, y1, x2, y2;
        Pixels expected;
    };
    const std::vector<Case> cases = {
        {"a point", 4, 7, 4, 7, {{4, 7}}},
        {"shallow: the end is left out", 0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 0}}},
        {"steep", 0, 0, 2, 5, {{0, 0}, {0, 1}, {0, 2}, {1, 3}, {1, 4}}},
        {"backwards diagonal", 5, 5, 0, 0, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}},
        {"horizontal right to left: both ends", 9, 3, 2, 3, row(3, 2, 9)},
        {"vertical: both ends", 6, 9, 6, 6, {{6, 6}, {6, 7}, {6, 8}, {6, 9}}},
        {"horizontal from far left", -20, 5, 40, 5, row(5, 0, 40)},
        {"horizontal across the whole row and beyond", -2000000000, 199, 2000000000, 199,
         row(199, 0, Width - 1)},
        {"vertical past both ends", 249, -5, 249, 1000000,
         [] {
             Pixels p;
             for (int y = 0; y < Height; ++y)
                 p.emplace_back(249, y);
             return p;
         }()},
        {"row below the surface", 3, 200, 90, 200, {}},
        {"column left of the surface", -1, 0, -1, 50, {}},
        {"diagonal from 2^30 pixels away", -(1 << 30), -(1 << 30), 1 << 30, 1 << 30,
         [] {
             Pixels p;
             for (int k = 0; k < Height; ++k)
                 p.emplace_back(k, k);
             return p;
         }()},
        {"sloped, entirely outside", -100, -50, -10, 300, {}},
    };
    const std::uint32_t value = GetParam() == 16 ? 0xBEEF : 0xC0FFEE;
    for (const Case& c : cases) {
        ASSERT_EQ(surface.fillBack(0), 1);
        ASSERT_EQ(surface.lockBack(), 1);
        EXPECT_EQ(surface.drawLine(c.x1, c.y1, c.x2, c.y2, value), 1);
        surface.unlockBack();
        EXPECT_EQ(pixelsOf(value), sorted(c.expected)) << c.name;
    }
}

TEST_P(DrawSurfaceTest, SlopedLinesClipToTheStepsThatLandInside) {
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> near(-400, 650);
    std::uniform_int_distribution<int> far(-200000, 200000);
    for (int i = 0; i < 300; ++i) {
        auto pick = [&] { return i % 3 == 0 ? far(random) : near(random); };
        const int x1 = pick(), y1 = pick(), x2 = pick(), y2 = pick();
        if (x1 == x2 || y1 == y2)
            continue;
        ASSERT_EQ(surface.fillBack(0), 1);
        surface.drawLine(x1, y1, x2, y2, 1); // outside a lock: takes its own
        EXPECT_EQ(surface.backLocked, 0);
        EXPECT_EQ(pixelsOf(1),
                  sorted(testing_support::referenceSteppedLine(x1, y1, x2, y2, Width, Height)))
            << x1 << "," << y1 << " to " << x2 << "," << y2;
    }
}

TEST_P(DrawSurfaceTest, PixelsAreWrittenInTheDepthsLayout) {
    const int depth = GetParam();
    ASSERT_EQ(surface.fillBack(0), 1);
    surface.putPixel(7, 3, 0xFF123456);
    surface.putPixel(Width, 0, 0x111111);
    surface.putPixel(-1, 5, 0x111111);
    surface.putPixel(0, Height, 0x111111);
    ASSERT_EQ(surface.lockBack(), 1);
    const std::uint8_t* at = surface.pixels + 3 * surface.pitch + 7 * (depth / 8);
    if (depth == 16) {
        EXPECT_EQ(at[0], 0x56);
        EXPECT_EQ(at[1], 0x34);
        EXPECT_EQ(at[2], 0x00); // the next pixel is untouched
    } else {
        EXPECT_EQ(at[0], 0x56);
        EXPECT_EQ(at[1], 0x34);
        EXPECT_EQ(at[2], 0x12);
        EXPECT_EQ(at[3], 0x00);
    }
    surface.unlockBack();
    EXPECT_EQ(pixelsOf(depth == 16 ? 0x3456u : 0x123456u), Pixels({{7, 3}}));
}

TEST_P(DrawSurfaceTest, PutPixelKeepsTheCallersLockAndTakesItsOwnOtherwise) {
    ASSERT_EQ(surface.fillBack(0), 1);
    surface.putPixel(1, 1, 5);
    EXPECT_EQ(surface.backLocked, 0);
    ASSERT_EQ(surface.lockBack(), 1);
    surface.putPixel(2, 1, 5);
    EXPECT_EQ(surface.backLocked, 1);
    surface.drawLine(3, 1, 4, 1, 5);
    EXPECT_EQ(surface.backLocked, 1);
    EXPECT_EQ(surface.unlockBack(), 1);
    EXPECT_EQ(pixelsOf(5), row(1, 1, 4));
}

TEST_P(DrawSurfaceTest, NothingIsWrittenWhenTheBufferCannotBeLocked) {
    ASSERT_EQ(surface.fillBack(0), 1);
    platform::DDSURFACEDESC elsewhere{};
    elsewhere.dwSize = sizeof elsewhere;
    ASSERT_EQ(surface.backSurface->Lock(nullptr, &elsewhere, platform::DDLOCK_WAIT, nullptr),
              platform::DD_OK);
    EXPECT_EQ(surface.lockBack(), 0);
    EXPECT_EQ(surface.pixels, nullptr);
    EXPECT_EQ(surface.pitch, 0);
    surface.putPixel(1, 1, 9);
    surface.drawLine(0, 0, 30, 7, 9);
    EXPECT_EQ(surface.fillBack(9), 0);
    surface.backSurface->Unlock(elsewhere.lpSurface);
    EXPECT_TRUE(pixelsOf(9).empty());
}

TEST_P(DrawSurfaceTest, FillReleaseAndCreateAgain) {
    ASSERT_EQ(surface.fillBack(0xFF9B9B9B), 1);
    EXPECT_EQ(surface.pixelValue(0, 0), GetParam() == 16 ? 0x9B9Bu : 0x9B9B9Bu);
    EXPECT_EQ(surface.pixelValue(Width - 1, Height - 1), surface.pixelValue(0, 0));
    EXPECT_EQ(surface.present(), 1); // no window to show it in
    surface.releaseAll();
    EXPECT_EQ(surface.directDraw, nullptr);
    EXPECT_EQ(surface.backSurface, nullptr);
    EXPECT_EQ(surface.lockBack(), 0);
    EXPECT_EQ(surface.fillBack(0), 0);
    EXPECT_EQ(surface.present(), 0);
    surface.putPixel(1, 1, 1);
    surface.releaseAll(); // twice: nothing held, nothing done
    ASSERT_EQ(surface.createWithoutWindow(Width, Height, GetParam()), 1);
    EXPECT_EQ(surface.pixelValue(0, 0), 0u);
}

TEST_P(DrawSurfaceTest, ABufferInAnotherLayoutIsNeverWritten) {
    // The surface claims the other depth than the buffer was made with.
    surface.bitsPerPixel = GetParam() == 16 ? 24 : 16;
    EXPECT_EQ(surface.lockBack(), 0);
    surface.drawLine(0, 0, Width - 1, Height - 1, 7);
    surface.horizontalSpan(0, Height - 1, Width - 1, 7);
    surface.bitsPerPixel = GetParam();
    EXPECT_TRUE(pixelsOf(7).empty());
}

// The unclipped way for lines with both ends inside, and the short lines' stamps, on a
// small surface whose every pixel is an end: all directions and lengths, the first and
// last rows and columns included, each line over a picture of earlier ones so that a pixel
// written outside it shows.
template <int Bytes>
void drawInside(DrawSurface& surface, const ShortLines<Bytes>* stamps, int x1, int y1, int x2,
                int y2, std::uint32_t value) {
    if (stamps != nullptr && stamps->covers(x2 - x1, y2 - y1))
        stamps->draw(surface.at(x1, y1), x2 - x1, y2 - y1, value);
    else
        surface.drawLineInside<Bytes>(x1, y1, x2, y2, value);
}

TEST(DrawSurfaceInside, EveryLineBetweenTwoPixelsIsTheRulesLine) {
    for (const int depth : {16, 24})
        for (const bool stamped : {false, true}) {
            constexpr int W = 13;
            constexpr int H = 9;
            DrawSurface small;
            ASSERT_EQ(small.createWithoutWindow(W, H, depth), 1);
            ASSERT_EQ(small.fillBack(0), 1);
            testing_support::ExpectedPicture expected(W, H, 0);
            std::uint32_t value = 1;
            ASSERT_EQ(small.lockBack(), 1);
            const ShortLines<2> stamps2(small.pitch);
            const ShortLines<3> stamps3(small.pitch);
            for (int a = 0; a < W * H; ++a)
                for (int b = 0; b < W * H; ++b) {
                    const int x1 = a % W, y1 = a / W, x2 = b % W, y2 = b / W;
                    // A colour with all three bytes set, different from the line before.
                    value = (value * 2654435761u % 0xFEFEFE + 0x10101) &
                            (depth == 16 ? 0xFFFF : 0xFFFFFF);
                    if (depth == 24)
                        drawInside<3>(small, stamped ? &stamps3 : nullptr, x1, y1, x2, y2, value);
                    else
                        drawInside<2>(small, stamped ? &stamps2 : nullptr, x1, y1, x2, y2, value);
                    expected.line(x1, y1, x2, y2, value);
                    if (a % 17 == 0 || b == W * H - 1) {
                        // Checked every few lines: the first wrong one is among the last few.
                        small.unlockBack();
                        ASSERT_TRUE(testing_support::samePixels(small, expected))
                            << depth << " bits, " << (stamped ? "stamped" : "unclipped") << ", by ("
                            << x1 << ", " << y1 << ") to (" << x2 << ", " << y2 << ")";
                        ASSERT_EQ(small.lockBack(), 1);
                    }
                }
            small.unlockBack();
        }
}

// The pixels between a line's ends, which an 8-corner face draws with its corners: both
// ends, the first and the second pixel between them make up exactly the line of the rules
// with its last end, for every difference the stamps cover (lengths 0 to Reach every way),
// from every pixel of a small surface, its last row and column included, each over a
// picture of earlier ones so that a pixel written outside the line shows.
TEST(DrawSurfaceInside, EndsAndThePixelsBetweenAreTheRulesLineWithItsLastEnd) {
    for (const int depth : {16, 24}) {
        constexpr int W = 11;
        constexpr int H = 9;
        DrawSurface small;
        ASSERT_EQ(small.createWithoutWindow(W, H, depth), 1);
        ASSERT_EQ(small.fillBack(0), 1);
        testing_support::ExpectedPicture expected(W, H, 0);
        std::uint32_t value = 1;
        ASSERT_EQ(small.lockBack(), 1);
        const ShortLines<2> stamps2(small.pitch);
        const ShortLines<3> stamps3(small.pitch);
        constexpr int Reach = ShortLines<2>::Reach;
        const auto slot = [](int dx, int dy) {
            return static_cast<std::size_t>((dy + Reach) * (2 * Reach + 1) + dx + Reach);
        };
        for (int a = 0; a < W * H; ++a)
            for (int dy = -Reach; dy <= Reach; ++dy)
                for (int dx = -Reach; dx <= Reach; ++dx) {
                    const int x1 = a % W, y1 = a / W, x2 = x1 + dx, y2 = y1 + dy;
                    if (!small.holds(x2, y2))
                        continue;
                    value = (value * 2654435761u % 0xFEFEFE + 0x10101) &
                            (depth == 16 ? 0xFFFF : 0xFFFFFF);
                    const auto drawEnds = [&](const auto& stamps) {
                        ASSERT_TRUE(stamps.covers(dx, dy));
                        stamps.store(small.at(x1, y1), value);
                        stamps.store(small.at(x2, y2), value);
                        stamps.drawFirstBetween(small.at(x1, y1), slot(dx, dy), value);
                        stamps.drawSecondBetween(small.at(x1, y1), slot(dx, dy), value);
                    };
                    if (depth == 24)
                        drawEnds(stamps3);
                    else
                        drawEnds(stamps2);
                    expected.line(x1, y1, x2, y2, value);
                    expected.point(x2, y2, value);
                    {
                        small.unlockBack();
                        ASSERT_TRUE(testing_support::samePixels(small, expected))
                            << depth << " bits, by (" << x1 << ", " << y1 << ") to (" << x2 << ", "
                            << y2 << ")";
                        ASSERT_EQ(small.lockBack(), 1);
                    }
                }
        small.unlockBack();
    }
}

#if defined(__SSE2__)
// The first pixels between the ends of four lines at once, worked out in the registers, are
// the table's (which the test above holds to the rules): every difference the stamps cover
// in every lane, next to others, at both depths and for a narrow pitch and the largest.
TEST(DrawSurfaceInside, FirstPixelsBetweenOfFourLinesAreTheTables) {
    constexpr int Reach = ShortLines<2>::Reach;
    const auto slot = [](int dx, int dy) {
        return static_cast<std::size_t>((dy + Reach) * (2 * Reach + 1) + dx + Reach);
    };
    const auto check = [&](const auto& stamps, std::ptrdiff_t pitch, int bytes) {
        const __m128i factors = _mm_set1_epi32(static_cast<std::int32_t>(
            static_cast<std::uint32_t>(pitch) << 16 | static_cast<std::uint32_t>(bytes)));
        constexpr int Side = 2 * Reach + 1;
        for (int first = 0; first < Side * Side; ++first)
            for (int lane = 0; lane < 4; ++lane) {
                // The line under test in `lane`, the others its neighbours in slot order.
                alignas(16) std::int16_t d[8];
                int lineOf[4];
                for (int k = 0; k < 4; ++k) {
                    lineOf[k] = k == lane ? first : (first + 7 * k + 3) % (Side * Side);
                    d[2 * k] = static_cast<std::int16_t>(lineOf[k] % Side - Reach);
                    d[2 * k + 1] = static_cast<std::int16_t>(lineOf[k] / Side - Reach);
                }
                alignas(16) std::int32_t offsets[4];
                _mm_store_si128(reinterpret_cast<__m128i*>(offsets),
                                std::decay_t<decltype(stamps)>::firstBetweenOffsets(
                                    _mm_load_si128(reinterpret_cast<const __m128i*>(d)), factors));
                for (int k = 0; k < 4; ++k)
                    ASSERT_EQ(offsets[k], stamps.firstBetweenOffset(slot(d[2 * k], d[2 * k + 1])))
                        << bytes << " bytes, pitch " << pitch << ", lane " << k << ", by ("
                        << d[2 * k] << ", " << d[2 * k + 1] << ")";
            }
    };
    for (const std::ptrdiff_t pitch : {std::ptrdiff_t{24}, std::ptrdiff_t{8192}}) {
        check(ShortLines<2>(pitch), pitch, 2);
        check(ShortLines<3>(pitch), pitch, 3);
    }
}
#endif

// A pitch too large for the stamps' offsets leaves every line to the other ways.
TEST(DrawSurfaceInside, StampsCoverNoLineForAPitchTooLarge) {
    EXPECT_TRUE(ShortLines<3>(8192).covers(3, -3));
    EXPECT_FALSE(ShortLines<3>(8192).covers(4, 0));
    EXPECT_FALSE(ShortLines<3>(8193).covers(1, 0));
    EXPECT_FALSE(ShortLines<2>(0).covers(0, 0));
}

TEST(DrawSurfaceCreation, StopsAtTheFirstFailingStepAndKeepsWhatItMade) {
    DrawSurface surface;
    EXPECT_EQ(surface.createWithoutWindow(0, 250, 24), 0); // no back buffer has no width
    EXPECT_NE(surface.directDraw, nullptr);
    EXPECT_NE(surface.frontSurface, nullptr);
    EXPECT_EQ(surface.backSurface, nullptr);
    EXPECT_EQ(surface.clipper, nullptr);
    EXPECT_EQ(surface.lockBack(), 0);
    EXPECT_EQ(surface.fillBack(0), 0);
    EXPECT_EQ(surface.present(), 0);
    surface.drawLine(0, 0, 10, 10, 1);
    surface.releaseAll();
    EXPECT_EQ(surface.directDraw, nullptr);
    EXPECT_EQ(surface.frontSurface, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Depths, DrawSurfaceTest, ::testing::Values(16, 24),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return "bits" + std::to_string(param.param);
                         });

} // namespace
