// Writes the program's icon "ICON1" as PNG files for the desktop's icon theme: one file
// <folder>/<size>/kavrel.png for each size, the 32 x 32 picture enlarged pixel by pixel, or
// smoothly reduced below 32 (dropping whole pixel rows would cut the drawing's lines).
//
//   kavrel_icon_png <folder> [size...]     (sizes 32 64 128 when none are given)
#include "editor/resources.h"
#include "platform/startup.h"
#include "platform/window.h"
#include "platform/window_widgets.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QImage>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kavrel_icon_png <folder> [size...]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    registerResources();
    const platform::HICON icon = platform::LoadIconA(platform::processInstance(), "ICON1");
    const QImage picture = platform::iconImage(icon).pixmap(32, 32).toImage();
    if (icon == nullptr || picture.isNull()) {
        std::fprintf(stderr, "kavrel_icon_png: the icon ICON1 has no picture\n");
        return 1;
    }
    std::vector<int> sizes;
    for (int index = 2; index < argc; ++index)
        sizes.push_back(QString::fromLocal8Bit(argv[index]).toInt());
    if (sizes.empty())
        sizes = {32, 64, 128};
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (const int size : sizes) {
        const QString sizeFolder = folder + QStringLiteral("/%1").arg(size);
        const QImage scaled =
            picture.scaled(size, size, Qt::IgnoreAspectRatio,
                           size < 32 ? Qt::SmoothTransformation : Qt::FastTransformation);
        if (size <= 0 || !QDir().mkpath(sizeFolder) ||
            !scaled.save(sizeFolder + QStringLiteral("/kavrel.png"), "PNG")) {
            std::fprintf(stderr, "kavrel_icon_png: cannot write the %d-pixel icon\n", size);
            return 1;
        }
    }
    return 0;
}
