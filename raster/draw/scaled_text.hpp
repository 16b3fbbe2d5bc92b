// Text in the raster library's fonts (raster/text.hpp) enlarged by a whole
// number: each pixel of a glyph becomes a square of scale x scale pixels,
// drawn in the current colour through the write mode and clip window.
// (x, y) is the bottom-left corner of the first cell; scale 1 draws
// exactly what gr_draw_string draws, and a scale below 1 draws nothing.
#pragma once

#include <cstdint>
#include <string_view>

namespace draw {

// Codes outside 32..127 draw nothing (in a string they leave an empty cell).
void draw_scaled_char(int x, int y, int code, std::int16_t font, int scale);
// Up to the first zero byte or the end of the text.
void draw_scaled_string(int x, int y, std::string_view text, std::int16_t font, int scale);
// The width gr_string_width gives, times the scale: -scale when empty.
long long scaled_string_width(std::string_view text, std::int16_t font, int scale);

}  // namespace draw
