#include "platform/present.h"

#include "platform/pixel_format.h"
#include "platform/window_widgets.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

// The part `area` of a back buffer as 32-bit RGB into `image` (made that size if it is not),
// a 5-6-5 pixel widened as unpackPixel widens it. Written for each depth on its own and into
// the window's last picture when it has the size: a present runs for every view drawn.
template <int Bytes>
void convertRows(const IDirectDrawSurface& source, const RECT& area, QImage& image) {
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (image.width() != width || image.height() != height ||
        image.format() != QImage::Format_RGB32)
        image = QImage(width, height, QImage::Format_RGB32);
    const BYTE* bits = source.bits();
    // One detach for the whole picture: scanLine would detach at every row.
    uchar* const first = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (int y = 0; y < height; ++y) {
        const BYTE* row = bits + static_cast<std::ptrdiff_t>(area.top + y) * source.pitch() +
                          static_cast<std::ptrdiff_t>(area.left) * Bytes;
        auto* out = reinterpret_cast<QRgb*>(first + y * stride);
        int x = 0;
        if constexpr (Bytes == 3 && std::endian::native == std::endian::little) {
            // Four bytes at once, the fourth (the next pixel's) replaced by the alpha: every
            // pixel but the row's last, whose fourth byte may lie past the surface.
            for (; x + 1 < width; ++x, row += Bytes) {
                std::uint32_t value = 0;
                std::memcpy(&value, row, sizeof value);
                out[x] = 0xFF000000u | (value & 0x00FFFFFFu);
            }
        }
        for (; x < width; ++x, row += Bytes) {
            if constexpr (Bytes == 3) {
                out[x] = 0xFF000000u | row[0] | static_cast<QRgb>(row[1]) << 8 |
                         static_cast<QRgb>(row[2]) << 16;
            } else {
                const unsigned value = row[0] | static_cast<unsigned>(row[1]) << 8;
                const unsigned r5 = value >> 11 & 0x1F;
                const unsigned g6 = value >> 5 & 0x3F;
                const unsigned b5 = value & 0x1F;
                out[x] = 0xFF000000u | (r5 << 3 | r5 >> 2) << 16 | (g6 << 2 | g6 >> 4) << 8 |
                         (b5 << 3 | b5 >> 2);
            }
        }
    }
}

void convert(const IDirectDrawSurface& source, const RECT& area, QImage& image) {
    if (source.bitsPerPixel() == 24)
        convertRows<3>(source, area, image);
    else
        convertRows<2>(source, area, image);
}

} // namespace

HRESULT presentToWindow(HWND window, const RECT& destination, const IDirectDrawSurface& source,
                        const RECT& sourceArea) {
    WindowObject* target = liveWindow(window);
    if (target == nullptr || target->client == nullptr)
        return DDERR_GENERIC; // the window is gone: nothing was shown
    if (source.bits() == nullptr || (source.bitsPerPixel() != 16 && source.bitsPerPixel() != 24))
        return DDERR_INVALIDPARAMS;
    if (sourceArea.right <= sourceArea.left || sourceArea.bottom <= sourceArea.top)
        return DD_OK;
    const QSize size(destination.right - destination.left, destination.bottom - destination.top);
    if (size.isEmpty())
        return DD_OK;
    if (size == QSize(sourceArea.right - sourceArea.left, sourceArea.bottom - sourceArea.top)) {
        convert(source, sourceArea, target->picture);
    } else {
        QImage picture;
        convert(source, sourceArea, picture);
        target->picture = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    QWidget* client = target->client.data();
    // The destination is in screen coordinates; what falls outside the client area is
    // clipped by the painting.
    target->pictureOffset = client->mapFromGlobal(QPoint(destination.left, destination.top));
    if (auto* shown = dynamic_cast<ClientWidget*>(client))
        shown->presentPending();
    client->update();
    return DD_OK;
}

} // namespace platform
