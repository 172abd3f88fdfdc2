#include "support/rm_pictures.h"

namespace rmtest {

QImage surfaceImage(platform::IDirectDrawSurface& surface) {
    QImage picture(surface.width(), surface.height(), QImage::Format_RGB888);
    const platform::BYTE* bits = surface.bits();
    for (int y = 0; y < surface.height(); ++y) {
        const platform::BYTE* row = bits + static_cast<std::ptrdiff_t>(y) * surface.pitch();
        uchar* out = picture.scanLine(y);
        for (int x = 0; x < surface.width(); ++x, out += 3) {
            if (surface.bitsPerPixel() == 16) {
                const unsigned value = row[2 * x] | (row[2 * x + 1] << 8);
                const unsigned red = (value >> 11) & 31;
                const unsigned green = (value >> 5) & 63;
                const unsigned blue = value & 31;
                out[0] = static_cast<uchar>((red << 3) | (red >> 2));
                out[1] = static_cast<uchar>((green << 2) | (green >> 4));
                out[2] = static_cast<uchar>((blue << 3) | (blue >> 2));
            } else {
                out[0] = row[3 * x + 2];
                out[1] = row[3 * x + 1];
                out[2] = row[3 * x];
            }
        }
    }
    return picture;
}

} // namespace rmtest
