#include "mode13/raster/text.hpp"

#include <cstdint>
#include <limits>
#include <span>

#include "mode13/raster/images.hpp"

namespace raster {
namespace {

struct Font {
  std::span<const std::uint8_t> glyphs;
  int width;   // cell width, blank right column included
  int height;  // rows per glyph
};

Font font_for(std::int16_t font) {
  if (font == font_6x8) return {gr_font_6x8, 6, 8};
  return {gr_font_4x5, 4, 5};
}

constexpr int first_code = 32;
constexpr int end_code = 128;

// The text up to its first zero byte.
std::string_view until_zero(std::string_view text) { return text.substr(0, text.find('\0')); }

bool fits_16_bits(int v) {
  return v >= std::numeric_limits<std::int16_t>::min() &&
         v <= std::numeric_limits<std::int16_t>::max();
}

// Cells whose corner lies outside the 16-bit range are off the screen anyway.
void draw_glyph(const Font& font, int x, int y, int code) {
  if (code < first_code || code >= end_code || !fits_16_bits(x) || !fits_16_bits(y)) return;
  const auto height = static_cast<std::size_t>(font.height);
  gr_put_bits(font.glyphs.subspan(static_cast<std::size_t>(code - first_code) * height, height),
              static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
              static_cast<std::int16_t>(font.width), static_cast<std::int16_t>(font.height));
}

// Coordinates in int, so a long string or a centred one near the edge of the
// 16-bit range runs off the screen instead of wrapping back onto it.
void draw_text(const Font& font, int left, int bottom, std::string_view text) {
  for (const char c : until_zero(text)) {
    draw_glyph(font, left, bottom, static_cast<unsigned char>(c));
    left += font.width;
  }
}

}  // namespace

void gr_draw_char(std::int16_t x, std::int16_t y, std::int16_t code, std::int16_t font) {
  draw_glyph(font_for(font), x, y, code);
}

void gr_draw_string(std::int16_t x, std::int16_t y, std::string_view text, std::int16_t font) {
  draw_text(font_for(font), x, y, text);
}

std::int16_t gr_string_width(std::string_view text, std::int16_t font) {
  const long cells = static_cast<long>(until_zero(text).size());
  // Wraps as 16-bit arithmetic does for texts of more than 5,461 characters.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(cells * font_for(font).width - 1));
}

void gr_draw_string_centred(std::int16_t x, std::int16_t y, std::string_view text,
                            std::int16_t font) {
  const int width = gr_string_width(text, font);
  const int rise = font == font_6x8 ? 4 : 2;
  // An arithmetic shift: w / 2 rounded down, so the empty string's -1 gives -1.
  draw_text(font_for(font), x - (width >> 1), y - rise, text);
}

}  // namespace raster
