#include "platform/present.h"

#include "platform/window_widgets.h"

namespace platform {

namespace {

// The part `area` of a back buffer as 32-bit RGB. A 5-6-5 channel is widened by repeating
// its top bits, so that black stays 0 and full intensity becomes 255.
QImage convert(const IDirectDrawSurface& source, const RECT& area) {
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    QImage image(width, height, QImage::Format_RGB32);
    const BYTE* bits = source.bits();
    const int bytes = source.bitsPerPixel() / 8;
    for (int y = 0; y < height; ++y) {
        const BYTE* row = bits + static_cast<std::ptrdiff_t>(area.top + y) * source.pitch() +
                          static_cast<std::ptrdiff_t>(area.left) * bytes;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x, row += bytes) {
            if (bytes == 2) {
                const unsigned value = row[0] | (row[1] << 8);
                const unsigned r = value >> 11;
                const unsigned g = (value >> 5) & 0x3F;
                const unsigned b = value & 0x1F;
                out[x] = qRgb(static_cast<int>((r << 3) | (r >> 2)),
                              static_cast<int>((g << 2) | (g >> 4)),
                              static_cast<int>((b << 3) | (b >> 2)));
            } else {
                out[x] = qRgb(row[2], row[1], row[0]);
            }
        }
    }
    return image;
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
    QImage picture = convert(source, sourceArea);
    const QSize size(destination.right - destination.left, destination.bottom - destination.top);
    if (size.isEmpty())
        return DD_OK;
    if (size != picture.size())
        picture = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QWidget* client = target->client.data();
    target->picture = std::move(picture);
    // The destination is in screen coordinates; what falls outside the client area is
    // clipped by the painting.
    target->pictureOffset = client->mapFromGlobal(QPoint(destination.left, destination.top));
    if (auto* shown = dynamic_cast<ClientWidget*>(client))
        shown->presentPending();
    client->update();
    return DD_OK;
}

} // namespace platform
