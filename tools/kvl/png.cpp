/*
 * Copies a drawing surface's back buffer pixel by pixel into an RGB image, unpacking each value by
 * the buffer's depth, and has Qt save it as PNG.
 */
#include "png.h"

#include "platform/pixel_format.h"
#include "views/draw_surface.h"

#include <QImage>
#include <QString>

namespace kvl {

bool writeSurfacePng(const DrawSurface& surface, const std::string& path) {
    if (surface.backSurface == nullptr)
        return false;
    const int width = surface.backSurface->width();
    const int height = surface.backSurface->height();
    const int depth = surface.backSurface->bitsPerPixel();
    QImage image(width, height, QImage::Format_RGB888);
    if (image.isNull())
        return false;
    for (int y = 0; y < height; ++y) {
        // Qt pads rows to a multiple of four bytes: 5 pixels take 16 bytes, not 15, so each row's
        // start is asked for.
        uchar* row = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const platform::PixelColour colour =
                platform::unpackPixel(surface.pixelValue(x, y), depth);
            row[3 * x] = colour.red;
            row[3 * x + 1] = colour.green;
            row[3 * x + 2] = colour.blue;
        }
    }
    return image.save(QString::fromStdString(path), "PNG");
}

} // namespace kvl
