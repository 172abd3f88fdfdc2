// Keyboard accelerators: a table of keys, each with the command it chooses, registered by
// name like the other resources (platform/resources.h), loaded once and applied to the
// messages the main loop takes. The menus show each command's key beside its item.
#pragma once

#include "platform/window.h"

#include <span>

namespace platform {

struct AcceleratorTableObject;
using HACCEL = AcceleratorTableObject*;

// ACCEL.fVirt: `key` is a virtual key (always set in this program's tables), and the
// modifiers that must be held with it: exactly these, no others.
constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;

// One row: the virtual key with its modifiers, and the command posted for it.
struct ACCEL {
    BYTE fVirt = FVIRTKEY;
    WORD key = 0;
    WORD cmd = 0;
};

// Registers the table under `name` (the rows are copied; registering again replaces it;
// tables already loaded keep their rows).
void registerAcceleratorTable(const char* name, std::span<const ACCEL> rows);

// The table registered under `name`, or null. Tables live until the program ends.
HACCEL LoadAcceleratorsA(HINSTANCE instance, const char* name);

// When `message` is a WM_KEYDOWN whose key and held Shift and Ctrl (MSG::keyState) match a
// row exactly, sends WM_COMMAND with the row's command (high word 1, as for an
// accelerator) to `window` and returns 1: the message must then not be dispatched. The
// first matching row wins. Returns 0, sending nothing, for any other message, a null
// table or a window that does not exist.
int TranslateAcceleratorA(HWND window, HACCEL table, MSG* message);

// Shows, beside each command item of `menu` and its pop-ups that the table has a key for,
// that key as the desktop writes it (in its language: "Ctrl+N", "Suppr"), the first row of
// each command counting. The item's text and command stay as they are; the keys shown do
// nothing by themselves (TranslateAcceleratorA does the work), except inside the open
// menu, where pressing one chooses its item.
void showAccelerators(HMENU menu, HACCEL table);

} // namespace platform
