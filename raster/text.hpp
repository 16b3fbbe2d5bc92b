// Text in two bitmap fonts, drawn in the current colour through the write
// mode and clip window like any one-colour bitmap, with no background box.
// (x, y) is the bottom-left corner of a character cell; every cell has a
// blank right column that spaces the characters of a string.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace raster {

// --- Fonts (96 glyphs for codes 32..127, one byte per row, bit 7 leftmost)

inline constexpr std::int16_t font_6x8 = 0;  // font number 0; any other number is 4 x 5
inline constexpr std::int16_t font_4x5 = 1;

extern const std::array<std::uint8_t, 768> gr_font_6x8;  // cells 6 x 8, descenders in rows 6..7
extern const std::array<std::uint8_t, 480> gr_font_4x5;  // cells 4 x 5, no descenders

// --- Drawing and measuring -----------------------------------------------

// One character; codes below 32 (negative too) and from 128 on draw nothing.
void gr_draw_char(std::int16_t x, std::int16_t y, std::int16_t code, std::int16_t font);
// Characters left to right, one cell each (control codes leave an empty
// cell), up to the first zero byte or the end of the text.
void gr_draw_string(std::int16_t x, std::int16_t y, std::string_view text, std::int16_t font);
// Cells of all characters without the last blank column; -1 when empty.
std::int16_t gr_string_width(std::string_view text, std::int16_t font);
// The string with its measured extent centred on column x and its cell on row y.
void gr_draw_string_centred(std::int16_t x, std::int16_t y, std::string_view text,
                            std::int16_t font);

}  // namespace raster
