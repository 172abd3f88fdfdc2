// Dialog templates: a dialog box and its controls described as data, in dialog units,
// registered by name like the other resources (platform/resources.h) and laid out when a
// dialog is created from them (platform/dialog.h).
//
// Dialog units follow the dialog's font: across, a quarter of the font's average
// character width; down, an eighth of its character height. A typeface this system does
// not have is replaced by the closest sans-serif font at the same point size.
#pragma once

#include "platform/types.h"
#include "platform/window.h"

#include <span>

namespace platform {

// Dialog styles.
constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD DS_MODALFRAME = 0x80;
// Extended styles of dialogs and controls.
constexpr DWORD WS_EX_TOOLWINDOW = 0x80;    // small caption
constexpr DWORD WS_EX_STATICEDGE = 0x20000; // thin sunken edge
// Edit boxes.
constexpr DWORD ES_LEFT = 0x0;
constexpr DWORD ES_AUTOHSCROLL = 0x80; // the text scrolls instead of stopping at the edge
// Static controls.
constexpr DWORD SS_LEFT = 0x0;
constexpr DWORD SS_ICON = 0x3; // the text names an icon resource
// Scroll bars.
constexpr DWORD SBS_HORZ = 0x0;
// Push buttons.
constexpr DWORD BS_PUSHBUTTON = 0x0;
constexpr DWORD BS_DEFPUSHBUTTON = 0x1; // Enter presses it

// A control without an id.
constexpr int IDC_STATIC = -1;

// Control classes.
inline constexpr const char* ButtonClass = "BUTTON";
inline constexpr const char* EditClass = "EDIT";
inline constexpr const char* StaticClass = "STATIC";
inline constexpr const char* ScrollBarClass = "SCROLLBAR";

struct DialogItemTemplate {
    const char* className = StaticClass;
    const char* text = ""; // UTF-8; for SS_ICON the icon's resource name
    int id = IDC_STATIC;
    DWORD style = 0; // WS_CHILD and WS_VISIBLE are implied
    DWORD exStyle = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct DialogTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    // Position relative to the owner window's client area, and client size.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    const char* caption = "";
    int pointSize = 8;
    const char* typeface = "";
    // In tab order. The data must live as long as the program (static tables).
    std::span<const DialogItemTemplate> items;
};

// Registers (or replaces) the template `name`. The data must live as long as the program.
void registerDialogTemplate(const char* name, const DialogTemplate& dialogTemplate);
// The template registered as `name`, or none.
const DialogTemplate* findDialogTemplate(const char* name);

} // namespace platform
