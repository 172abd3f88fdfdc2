#include "support/rm_pictures.h"

#include <QDir>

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

std::string compareWithGolden(const QImage& picture, const std::string& name) {
    const QString stored =
        QStringLiteral(KAVREL_SOURCE_DIR "/tests/golden/") + QString::fromStdString(name);
    const QImage golden = QImage(stored).convertToFormat(QImage::Format_RGB888);
    std::string reason;
    if (golden.isNull())
        reason = "no stored picture " + name;
    else if (golden.size() != picture.size())
        reason = "the stored picture has another size";
    else {
        int differing = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.pixel(x, y) != golden.pixel(x, y))
                    ++differing;
        if (differing != 0)
            reason = std::to_string(differing) + " pixels differ from " + name;
    }
    if (!reason.empty()) {
        QDir().mkpath(QStringLiteral(KAVREL_TEST_OUTPUT_DIR));
        const QString written =
            QStringLiteral(KAVREL_TEST_OUTPUT_DIR "/") + QString::fromStdString(name);
        picture.save(written);
        reason += " (this picture: " + written.toStdString() + ")";
    }
    return reason;
}

} // namespace rmtest
