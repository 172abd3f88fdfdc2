// Cursors and icons from the registered pictures.
#include "platform/window_widgets.h"

#include <QCursor>
#include <QIcon>
#include <QPixmap>

#include <map>
#include <memory>

namespace platform {

struct CursorObject {
    QCursor cursor;
};

struct IconObject {
    QImage image;
};

namespace {

struct CursorPicture {
    QImage image;
    int hotX = 0;
    int hotY = 0;
};

// The table sits inside the function, so it is built on first use and a registration made while
// the program's static objects are still being set up finds it ready, whatever their order. The
// other tables here follow the same pattern.
std::map<std::string, CursorPicture>& cursorPictures() {
    static std::map<std::string, CursorPicture> pictures;
    return pictures;
}

std::map<std::string, QImage>& iconPictures() {
    static std::map<std::string, QImage> pictures;
    return pictures;
}

// Loaded handles, one per name (and size for icons), kept for the whole run.
std::map<std::string, std::unique_ptr<CursorObject>>& loadedCursors() {
    static std::map<std::string, std::unique_ptr<CursorObject>> loaded;
    return loaded;
}

std::map<std::string, std::unique_ptr<IconObject>>& loadedIcons() {
    static std::map<std::string, std::unique_ptr<IconObject>> loaded;
    return loaded;
}

HCURSOR currentCursor = nullptr;

QImage toImage(const PixelArt& art) {
    QImage image(art.width, art.height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < art.height; ++y) {
        const char* row = art.rows[y];
        for (int x = 0; x < art.width && row[x] != '\0'; ++x) {
            if (row[x] == ' ')
                continue;
            for (const PaletteEntry& entry : art.palette)
                if (entry.symbol == row[x]) {
                    image.setPixel(x, y, entry.argb);
                    break;
                }
        }
    }
    return image;
}

// The size is part of the key: one name asked for at 16 by 16 and at 32 by 32 gives two handles,
// "name@16x16" and "name@32x32", and asking again returns the same ones. With a width or height of
// zero or less the picture keeps its own size; otherwise it is stretched to fit, proportions not
// kept.
HICON loadIcon(const char* name, int width, int height) {
    if (name == nullptr)
        return nullptr;
    const auto picture = iconPictures().find(name);
    if (picture == iconPictures().end())
        return nullptr;
    const std::string key =
        std::string(name) + "@" + std::to_string(width) + "x" + std::to_string(height);
    auto& slot = loadedIcons()[key];
    if (slot == nullptr) {
        slot = std::make_unique<IconObject>();
        slot->image = width > 0 && height > 0 && picture->second.size() != QSize(width, height)
                          ? picture->second.scaled(width, height, Qt::IgnoreAspectRatio,
                                                   Qt::SmoothTransformation)
                          : picture->second;
    }
    return slot.get();
}

} // namespace

void registerCursorImage(const char* name, const PixelArt& image, int hotX, int hotY) {
    cursorPictures()[name] = CursorPicture{toImage(image), hotX, hotY};
}

void registerIconImage(const char* name, const PixelArt& image) {
    iconPictures()[name] = toImage(image);
}

HCURSOR LoadCursorA(HINSTANCE, const char* name) {
    if (name == nullptr)
        return nullptr;
    const std::string key(name);
    auto& slot = loadedCursors()[key];
    if (slot != nullptr)
        return slot.get();
    // Tested before the registered pictures, so a picture registered under this name is not used.
    if (key == IDC_ARROW) {
        slot = std::make_unique<CursorObject>(CursorObject{QCursor(Qt::ArrowCursor)});
        return slot.get();
    }
    const auto picture = cursorPictures().find(key);
    if (picture == cursorPictures().end()) {
        // The lookup by [] above has already made an empty entry, which is taken out again. `slot`
        // refers into that entry and must not be touched after this.
        loadedCursors().erase(key);
        return nullptr;
    }
    slot = std::make_unique<CursorObject>(CursorObject{QCursor(
        QPixmap::fromImage(picture->second.image), picture->second.hotX, picture->second.hotY)});
    return slot.get();
}

// Takes effect at once on the window under the pointer. The previous cursor, possibly null, is
// returned so that the caller can put it back.
HCURSOR SetCursor(HCURSOR cursor) {
    const HCURSOR previous = currentCursor;
    currentCursor = cursor;
    applyCurrentCursor(pointerWindow());
    return previous;
}

// A null current cursor hides the pointer over this window's client area. Other windows keep the
// cursor they had until they are passed here.
void applyCurrentCursor(HWND window) {
    QWidget* client = clientWidget(window);
    if (client == nullptr)
        return;
    if (currentCursor == nullptr)
        client->setCursor(Qt::BlankCursor);
    else
        client->setCursor(currentCursor->cursor);
}

const QCursor* cursorImage(HCURSOR cursor) {
    return cursor != nullptr ? &cursor->cursor : nullptr;
}

HICON LoadIconA(HINSTANCE, const char* name) {
    return loadIcon(name, 0, 0);
}

HANDLE LoadImageA(HINSTANCE, const char* name, UINT type, int width, int height, UINT) {
    if (type != IMAGE_ICON)
        return nullptr;
    return loadIcon(name, width, height);
}

QIcon iconImage(HICON icon) {
    return icon != nullptr ? QIcon(QPixmap::fromImage(icon->image)) : QIcon();
}

} // namespace platform
