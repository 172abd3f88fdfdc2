#include "platform/present.h"

#include "platform/pixel_format.h"
#include "platform/window_widgets.h"

namespace platform {

namespace {

// The part `area` of a back buffer as 32-bit RGB, a 5-6-5 pixel widened as unpackPixel
// widens it.
QImage convert(const IDirectDrawSurface& source, const RECT& area) {
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    QImage image(width, height, QImage::Format_RGB32);
    const BYTE* bits = source.bits();
    const int depth = source.bitsPerPixel();
    const int bytes = depth / 8;
    for (int y = 0; y < height; ++y) {
        const BYTE* row = bits + static_cast<std::ptrdiff_t>(area.top + y) * source.pitch() +
                          static_cast<std::ptrdiff_t>(area.left) * bytes;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x, row += bytes) {
            const PixelColour colour = unpackPixel(loadPixel(row, depth), depth);
            out[x] = qRgb(colour.red, colour.green, colour.blue);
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
