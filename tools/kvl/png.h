// Writing a drawing surface's back buffer as a PNG picture with 8 bits per channel.
#pragma once

#include <string>

class DrawSurface;

namespace kvl {

// Writes the back buffer of `surface` to `path`: at 24 bits per pixel each pixel's red,
// green and blue bytes, at 16 bits each channel widened by repeating its top bits.
// Returns false when the surface has no back buffer or the file cannot be written.
bool writeSurfacePng(const DrawSurface& surface, const std::string& path);

} // namespace kvl
