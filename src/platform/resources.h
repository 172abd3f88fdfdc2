// The program's resources (menus, cursors, icons, dialog templates) are plain data that
// the program registers with the platform at start-up, before the first Load* call: the
// platform cannot depend on the code above it, so nothing is found by itself. The
// program's src/resources/resources.h offers registerResources(), which start-up and the
// tests call once; it registers every resource below through these calls. Registering a
// name again replaces the earlier entry (handles already loaded keep the old one).
//
// Dialog templates are registered the same way, in platform/dialog*.h.
#pragma once

#include "platform/types.h"

#include <span>

namespace platform {

// One entry of a menu template, in menu order. A pop-up is followed by its own entries and
// closed by an entry of kind End.
struct MenuTemplateItem {
    enum class Kind { Command, Separator, Popup, End };
    Kind kind = Kind::Command;
    const char* text = nullptr; // UTF-8; an '&' marks the next letter as the mnemonic
    UINT command = 0;           // Command entries only
};

// A menu template: the entries of the menu itself (for a menu bar, its pop-ups), read
// until the data ends. The entries and texts are copied.
void registerMenuTemplate(const char* name, std::span<const MenuTemplateItem> items);

// A picture drawn as rows of characters, each one pixel: `rows` holds `height` strings of
// `width` characters; `palette` maps a character to a colour 0xAARRGGBB (characters not in
// it, and ' ', are transparent). The picture is copied.
struct PaletteEntry {
    char symbol = ' ';
    DWORD argb = 0;
};
struct PixelArt {
    int width = 0;
    int height = 0;
    const char* const* rows = nullptr;
    std::span<const PaletteEntry> palette;
};

// A cursor with its hot spot (the pixel that points).
void registerCursorImage(const char* name, const PixelArt& image, int hotX, int hotY);
// An icon; LoadImageA scales it to the size asked for.
void registerIconImage(const char* name, const PixelArt& image);

} // namespace platform
