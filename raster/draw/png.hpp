// Indexed (palette) PNG pictures read into a surface and a palette. Any
// bit depth of 1, 2, 4 or 8, interlaced or not; the palette's 8-bit values
// become the display's 0..63 (value / 4), entries past the file's palette
// are black. A picture that is not indexed (grey, RGB, with alpha) is
// refused, as is one with a side above Surface::max_side or more than
// 16,777,216 pixels (4096 x 4096).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "mode13/raster/draw/palette_effects.hpp"
#include "mode13/raster/draw/surface.hpp"

namespace draw {

struct IndexedPicture {
  Surface image;    // colour indices, as the PNG's rows hold them
  Palette palette;  // 0..63 each
  int colours = 0;  // entries the file's palette has (1..256)
};

// The picture, or nothing with the reason in `error` ("not a PNG file",
// "the picture is RGB, not indexed", ...).
struct PngLoad {
  std::optional<IndexedPicture> picture;
  std::string error;
};

PngLoad load_png(std::span<const std::uint8_t> bytes);
// The file's name leads the error; files above 64 MiB are refused unread.
PngLoad load_png_file(const std::string& path);

}  // namespace draw
