/*
 * Turns the back buffer of a drawing surface into an RGB image and compares images pixel by pixel
 * with PNG files kept in the source tree. A failed comparison leaves the actual picture in the
 * output folder, and its message gives the path.
 */
#include "support/pictures.h"

#include "views/draw_surface.h"

#include <QDir>
#include <QString>

namespace testing_support {

namespace {

QString goldenPath(const std::string& name) {
    return QString::fromUtf8(KAVREL_SOURCE_DIR) + "/tests/golden/" + QString::fromStdString(name);
}

QString writeActual(const QImage& actual, const std::string& name) {
    const QString folder = QString::fromUtf8(KAVREL_TEST_OUTPUT_DIR);
    QDir().mkpath(folder);
    const QString path = folder + "/" + QString::fromStdString(name);
    actual.save(path, "PNG");
    return path;
}

} // namespace

QImage surfacePicture(const DrawSurface& surface) {
    if (surface.backSurface == nullptr)
        return {};
    const int width = surface.backSurface->width();
    const int height = surface.backSurface->height();
    const int depth = surface.backSurface->bitsPerPixel();
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        // Each row is fetched through scanLine because QImage pads rows to a multiple of four
        // bytes: 250 pixels take 750 bytes, but the next row starts at 752.
        uchar* row = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const platform::PixelColour colour =
                platform::unpackPixel(surface.pixelValue(x, y), depth);
            row[3 * x] = colour.red;
            row[3 * x + 1] = colour.green;
            row[3 * x + 2] = colour.blue;
        }
    }
    return image;
}

::testing::AssertionResult matchesGolden(const QImage& actual, const std::string& name) {
    // Only the exact value 1 turns on storing. The picture is then written without any comparison,
    // so the result says nothing about a match.
    if (qEnvironmentVariable("KAVREL_UPDATE_GOLDEN") == "1") {
        if (!actual.save(goldenPath(name), "PNG"))
            return ::testing::AssertionFailure() << "cannot store " << name;
        return ::testing::AssertionSuccess();
    }
    QImage stored(goldenPath(name));
    if (stored.isNull()) {
        const QString path = writeActual(actual, name);
        return ::testing::AssertionFailure()
               << "no stored picture " << name << "; actual in " << path.toStdString();
    }
    // A PNG can load in another pixel format than it was saved from, so both sides are brought to
    // the same one before their pixels are compared.
    stored = stored.convertToFormat(QImage::Format_RGB888);
    const QImage got = actual.convertToFormat(QImage::Format_RGB888);
    // The loop below reads both images at the coordinates of one, so the sizes have to agree
    // first.
    if (stored.size() != got.size()) {
        const QString path = writeActual(got, name);
        return ::testing::AssertionFailure()
               << name << ": size " << got.width() << "x" << got.height() << ", stored "
               << stored.width() << "x" << stored.height() << "; actual in " << path.toStdString();
    }
    long differing = 0;
    int firstX = -1;
    int firstY = -1;
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x)
            if (got.pixel(x, y) != stored.pixel(x, y)) {
                // The old count is tested, so the position is kept for the first difference alone,
                // in row order from the top.
                if (differing++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
    if (differing == 0)
        return ::testing::AssertionSuccess();
    const QString path = writeActual(got, name);
    // Here at least one pixel differs, so firstX and firstY are valid. The mask drops the opaque
    // alpha that pixel() adds: (5, 5, 5) reads as 0xFF050505 and is printed as 0x50505.
    return ::testing::AssertionFailure()
           << name << ": " << differing << " pixels differ, first at (" << firstX << ", " << firstY
           << "): 0x" << std::hex << (got.pixel(firstX, firstY) & 0xFFFFFF) << " instead of 0x"
           << (stored.pixel(firstX, firstY) & 0xFFFFFF) << std::dec << "; actual in "
           << path.toStdString();
}

} // namespace testing_support
