#include "platform/ddraw.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {

namespace {
int offscreenDepth = 24;
}

void setOffscreenBitsPerPixel(int bitsPerPixel) {
    offscreenDepth = bitsPerPixel;
}

int displayBitsPerPixel() {
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (application == nullptr || QGuiApplication::platformName() == "offscreen" ||
        QGuiApplication::primaryScreen() == nullptr)
        return offscreenDepth;
    const int depth = QGuiApplication::primaryScreen()->depth();
    // A 32-bit screen stores 8-bit red, green and blue plus padding or alpha.
    return depth == 32 ? 24 : depth;
}

} // namespace platform
