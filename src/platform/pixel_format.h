// The two pixel formats of the program's surfaces. At 16 bits per pixel a value is 5-6-5:
// red in bits 11 to 15, green in bits 5 to 10, blue in bits 0 to 4, each the top bits of
// its 8-bit channel. At 24 bits it is 0xRRGGBB. Both are stored little-endian, 2 or 3
// bytes a pixel, so that a 24-bit pixel's bytes are blue, green, red. No other depth is
// drawn: packing and unpacking treat any depth but 16 as 24, storing and loading any depth
// but 24 as 16, so that a surface of another depth is never written past its 2 bytes.
#pragma once

#include <cstdint>
#include <cstring>

namespace platform {

// Red, green and blue bytes (0 to 255; higher bits are not masked) as a pixel value.
constexpr std::uint32_t packPixel(unsigned red, unsigned green, unsigned blue, int bitsPerPixel) {
    if (bitsPerPixel == 16)
        return ((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3);
    return (red << 16) | (green << 8) | blue;
}

// A pixel value's colour widened to 8 bits a channel.
struct PixelColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const PixelColour&, const PixelColour&) = default;
};

// At 24 bits the value's three bytes. At 16 bits each channel is widened by repeating its
// top bits in the new low bits (r8 = r5 << 3 | r5 >> 2, g8 = g6 << 2 | g6 >> 4), so that 0
// stays 0 and a full channel becomes 255. Bits above the format's are ignored.
constexpr PixelColour unpackPixel(std::uint32_t value, int bitsPerPixel) {
    if (bitsPerPixel == 16) {
        const unsigned r5 = (value >> 11) & 0x1F;
        const unsigned g6 = (value >> 5) & 0x3F;
        const unsigned b5 = value & 0x1F;
        return {static_cast<std::uint8_t>(r5 << 3 | r5 >> 2),
                static_cast<std::uint8_t>(g6 << 2 | g6 >> 4),
                static_cast<std::uint8_t>(b5 << 3 | b5 >> 2)};
    }
    return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value)};
}

// Stores a pixel value at `at`, Bytes (2 or 3) bytes, low byte first; bits above them are
// dropped.
template <int Bytes>
inline void storePixel(std::uint8_t* at, std::uint32_t value) {
    static_assert(Bytes == 2 || Bytes == 3);
    const std::uint8_t bytes[3] = {static_cast<std::uint8_t>(value),
                                   static_cast<std::uint8_t>(value >> 8),
                                   static_cast<std::uint8_t>(value >> 16)};
    std::memcpy(at, bytes, Bytes);
}

// As storePixel<3> at 24 bits per pixel and storePixel<2> at any other depth.
inline void storePixel(std::uint8_t* at, std::uint32_t value, int bitsPerPixel) {
    if (bitsPerPixel == 24)
        storePixel<3>(at, value);
    else
        storePixel<2>(at, value);
}

// The pixel value stored at `at`: 3 bytes at 24 bits per pixel, 2 at any other depth.
inline std::uint32_t loadPixel(const std::uint8_t* at, int bitsPerPixel) {
    std::uint32_t value = at[0] | static_cast<std::uint32_t>(at[1]) << 8;
    if (bitsPerPixel == 24)
        value |= static_cast<std::uint32_t>(at[2]) << 16;
    return value;
}

} // namespace platform
