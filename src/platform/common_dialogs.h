// The common open-file and save-file dialogs.
#pragma once

#include "platform/types.h"

namespace platform {

// The file must exist (open dialog).
constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;
// The folder of the chosen name must exist (save dialog).
constexpr DWORD OFN_PATHMUSTEXIST = 0x800;
// Choosing a file that exists asks before replacing it (save dialog).
constexpr DWORD OFN_OVERWRITEPROMPT = 0x2;
// No read-only check box. The dialogs never have one; the flag is accepted as given.
constexpr DWORD OFN_HIDEREADONLY = 0x4;

// The record that describes one file dialog. Fields the program leaves zero are not used.
struct OPENFILENAMEA {
    DWORD lStructSize = sizeof(OPENFILENAMEA);
    // Must be none: the program's file dialogs belong to no window.
    HWND hwndOwner = nullptr;
    // Pairs of NUL-terminated texts, a description and its patterns (several separated by
    // ';'), ended by an empty text. Patterns match names in any letter case.
    const char* lpstrFilter = nullptr;
    // The pair shown first, counting from 1; set to the pair in use when the dialog closes.
    DWORD nFilterIndex = 0;
    // In: the name to start with (usually empty). Out: the chosen full path, UTF-8.
    char* lpstrFile = nullptr;
    // Size of lpstrFile in bytes, its terminator included.
    DWORD nMaxFile = 0;
    // The folder to start in; none lets the dialog choose.
    const char* lpstrInitialDir = nullptr;
    const char* lpstrTitle = nullptr;
    DWORD Flags = 0;
    // Out: offset in lpstrFile of the file's name, and of its extension (after the dot),
    // or 0 when the name has no extension.
    WORD nFileOffset = 0;
    WORD nFileExtension = 0;
};

// Shows the open dialog described by `record` and waits until the user closes it. On a
// choice, writes the full path into lpstrFile, fills the offsets and nFilterIndex and
// returns TRUE. Returns FALSE when the user cancelled; lpstrFile is then left as it was.
// The dialog refuses, with a message and without closing, a name that does not fit in
// lpstrFile and (with OFN_FILEMUSTEXIST) a file that does not exist.
BOOL GetOpenFileNameA(OPENFILENAMEA* record);

// The same for the save dialog. With OFN_PATHMUSTEXIST a name in a folder that does not
// exist is refused without closing; with OFN_OVERWRITEPROMPT an existing file is replaced
// only once the user has confirmed it. Nothing is written to any file here.
BOOL GetSaveFileNameA(OPENFILENAMEA* record);

} // namespace platform
