/*
 * Copies a platform surface into an RGB image by reading its memory directly, row by row, and
 * unpacking each pixel according to the surface's depth.
 */
#include "support/rm_pictures.h"

#include "platform/pixel_format.h"

namespace rmtest {

QImage surfaceImage(platform::IDirectDrawSurface& surface) {
    QImage picture(surface.width(), surface.height(), QImage::Format_RGB888);
    const platform::BYTE* bits = surface.bits();
    for (int y = 0; y < surface.height(); ++y) {
        // Rows are a pitch apart, which may exceed the width in bytes. Within a row, pixel 3
        // starts at byte 6 at 16 bits and at byte 9 at 24 bits.
        const platform::BYTE* row = bits + static_cast<std::ptrdiff_t>(y) * surface.pitch();
        uchar* out = picture.scanLine(y);
        for (int x = 0; x < surface.width(); ++x, out += 3) {
            const int depth = surface.bitsPerPixel();
            const platform::PixelColour colour =
                platform::unpackPixel(platform::loadPixel(row + x * (depth / 8), depth), depth);
            out[0] = colour.red;
            out[1] = colour.green;
            out[2] = colour.blue;
        }
    }
    return picture;
}

} // namespace rmtest
