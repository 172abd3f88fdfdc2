// The two pixel formats: packing bytes into a value, widening a value back to bytes, and
// the bytes a value is stored as.
#include "platform/pixel_format.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

using platform::loadPixel;
using platform::packPixel;
using platform::PixelColour;
using platform::storePixel;
using platform::unpackPixel;

namespace {

// Sixteen bits hold five of red, six of green and five of blue, and the low bits are cut off, not
// rounded. For 155 the channels become 19, 38 and 19, and 19 << 11 | 38 << 5 | 19 is 0x9CD3. The
// colour 7, 3, 7 has only bits that are cut, so it packs to 0.
TEST(PixelFormat, PacksForEachDepth) {
    struct Case {
        int r, g, b, depth;
        std::uint32_t value;
    };
    const Case cases[] = {
        {155, 155, 155, 16, 0x9CD3},
        {155, 155, 155, 24, 0x9B9B9B},
        {0, 0, 255, 16, 0x1F},
        {255, 255, 255, 16, 0xFFFF},
        {100, 100, 100, 16, 0x632C},
        {100, 100, 100, 24, 0x646464},
        {255, 0, 0, 16, 0xF800},
        {0, 255, 0, 16, 0x07E0},
        {7, 3, 7, 16, 0},
        {0x12, 0x34, 0x56, 24, 0x123456},
    };
    for (const Case& c : cases)
        EXPECT_EQ(packPixel(static_cast<unsigned>(c.r), static_cast<unsigned>(c.g),
                            static_cast<unsigned>(c.b), c.depth),
                  c.value)
            << c.r << "," << c.g << "," << c.b << " at " << c.depth;
}

TEST(PixelFormat, UnpackWidensSixteenBitChannels) {
    // The channel's top bits fill the low bits left open: red 19 gives 19 << 3 | 19 >> 2 = 156,
    // and green 38 gives 38 << 2 | 38 >> 4 = 154. This is how full channels reach 255 and not 248
    // or 252.
    EXPECT_EQ(unpackPixel(0x9CD3, 16), (PixelColour{156, 154, 156}));
    EXPECT_EQ(unpackPixel(0xFFFF, 16), (PixelColour{255, 255, 255}));
    EXPECT_EQ(unpackPixel(0x001F, 16), (PixelColour{0, 0, 255}));
    EXPECT_EQ(unpackPixel(0x0821, 16), (PixelColour{8, 4, 8}));
    // The byte above the 24 bits takes no part in the colour.
    EXPECT_EQ(unpackPixel(0xFF123456, 24), (PixelColour{0x12, 0x34, 0x56}));
}

// Widening keeps a channel's top bits, so packing the widened colour gives the value back:
// every 16-bit value, and 24-bit values whatever lies above their 24 bits.
TEST(PixelFormat, PackingAWidenedPixelGivesItBack) {
    // The counter is wider than the values it runs through: a 16-bit one would wrap after 0xFFFF
    // and the loop would never end.
    for (std::uint32_t value = 0; value <= 0xFFFF; ++value) {
        const PixelColour colour = unpackPixel(value, 16);
        ASSERT_EQ(packPixel(colour.red, colour.green, colour.blue, 16), value) << value;
    }
    for (const std::uint32_t value : {0x000000u, 0xFFFFFFu, 0x123456u, 0x80FF01u}) {
        const PixelColour colour = unpackPixel(value | 0xAB000000u, 24);
        EXPECT_EQ(packPixel(colour.red, colour.green, colour.blue, 24), value) << value;
    }
}

// Each value is stored twice, with the depth given at run time and with the byte count as a
// template argument, and both must leave the same memory.
TEST(PixelFormat, StoresLowByteFirstAndNoMore) {
    struct Case {
        int depth;
        std::uint32_t value;
        std::array<std::uint8_t, 4> bytes; // what the four bytes from the pixel hold after
    };
    const Case cases[] = {
        {16, 0xF800, {0x00, 0xF8, 0xEE, 0xEE}},
        {16, 0x12345678, {0x78, 0x56, 0xEE, 0xEE}},
        {24, 0x123456, {0x56, 0x34, 0x12, 0xEE}},
        {24, 0xFF123456, {0x56, 0x34, 0x12, 0xEE}},
    };
    for (const Case& c : cases) {
        // The 0xEE filler shows any byte written past the pixel: two must survive at depth 16, one
        // at depth 24.
        std::array<std::uint8_t, 4> runtime{0xEE, 0xEE, 0xEE, 0xEE};
        storePixel(runtime.data(), c.value, c.depth);
        EXPECT_EQ(runtime, c.bytes) << c.value << " at " << c.depth;
        std::array<std::uint8_t, 4> fixed{0xEE, 0xEE, 0xEE, 0xEE};
        if (c.depth == 16)
            storePixel<2>(fixed.data(), c.value);
        else
            storePixel<3>(fixed.data(), c.value);
        EXPECT_EQ(fixed, c.bytes) << c.value << " at " << c.depth;
        // Loading must leave out the filler behind the pixel, so 0x12345678 stored at depth 16
        // comes back as 0x5678.
        EXPECT_EQ(loadPixel(c.bytes.data(), c.depth),
                  c.value & (c.depth == 16 ? 0xFFFFu : 0xFFFFFFu))
            << c.value << " at " << c.depth;
    }
}

} // namespace
