// A line of text a host draws over its picture (the frame rate, what a
// capture key did): white on a black box, in a 6 x 8 font enlarged by a
// whole number, into 0x00RRGGBB pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "mode13/hosts/shared/letterbox.hpp"

namespace hosts {

// The box text takes at (x, y) with each font pixel scale x scale: the
// glyphs and a margin of one font pixel all round.
ScreenRect text_box(int x, int y, std::string_view text, int scale);

// The text's box drawn into the width x height pixels, rows pitch apart,
// clipped to them; characters outside 32..126 show as blanks. Returns the
// part of the pixels it covered (empty when none).
ScreenRect draw_text(std::span<std::uint32_t> pixels, std::size_t pitch, int width, int height,
                     int x, int y, std::string_view text, int scale);

// Lines of text as a picture of their own, one box each, padded to the
// longest: for a host that puts the text over its picture itself.
struct TextPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // width x height, 0x00RRGGBB
};
TextPicture text_picture(const std::vector<std::string>& lines, int scale);

// The font scale that suits a picture of this height: the text about a
// fortieth of it, at least 1.
int text_scale_for(int picture_height);

}  // namespace hosts
