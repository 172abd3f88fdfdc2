// Solid brushes and filling a rectangle of a window through its device context.
#pragma once

#include "platform/types.h"

namespace platform {

using COLORREF = DWORD; // 0x00BBGGRR

constexpr COLORREF RGB(BYTE red, BYTE green, BYTE blue) {
    return static_cast<COLORREF>(red) | (static_cast<COLORREF>(green) << 8) |
           (static_cast<COLORREF>(blue) << 16);
}

// A new brush of one colour, freed by DeleteObject.
HBRUSH CreateSolidBrush(COLORREF colour);
// Frees a brush made by CreateSolidBrush. FALSE, doing nothing, for any other brush (the
// stock brushes are never freed) or one already freed.
BOOL DeleteObject(HBRUSH brush);

// Fills `area` (client pixels, right and bottom edges excluded) of the window of `dc`
// with the brush's colour, once: the window shows it until it repaints that area itself.
// Only dialogs take such fills; returns 0 for any other window, a null context or brush.
int FillRect(HDC dc, const RECT* area, HBRUSH brush);

} // namespace platform
