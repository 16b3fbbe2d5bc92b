/*
 * Enlarges glyph bitmaps as it draws, turning each horizontal stretch of set bits into pixel runs
 * for the painter. The character and string calls share one glyph routine; a string keeps one
 * painter and moves a 64-bit left edge along by a scaled cell per byte. The width comes from the
 * byte count alone, with nothing drawn.
 */
#include "mode13/raster/draw/scaled_text.hpp"

#include <algorithm>
#include <span>

#include "mode13/raster/draw/internal.hpp"
#include "mode13/raster/text.hpp"

namespace draw {
namespace {

struct Font {
  std::span<const std::uint8_t> glyphs;
  int width;   // cell width, blank right column included
  int height;  // rows per glyph
};

Font font_for(std::int16_t font) {
  // Any value other than font_6x8 selects the 4x5 font.
  if (font == raster::font_6x8) return {raster::gr_font_6x8, 6, 8};
  return {raster::gr_font_4x5, 4, 5};
}

constexpr int first_code = 32;
constexpr int end_code = 128;

// Without a zero byte find gives npos, which substr cuts to the text's length, so the whole text
// is kept.
std::string_view until_zero(std::string_view text) { return text.substr(0, text.find('\0')); }

// Each run of set bits of a glyph row becomes one run of pixels, repeated
// on the scale rows that glyph row covers.
void draw_glyph(const detail::Painter& painter, const Font& font, long long x, long long y,
                int code, int scale) {
  if (code < first_code || code >= end_code) return;
  const auto glyph = font.glyphs.subspan(
      static_cast<std::size_t>(code - first_code) * static_cast<std::size_t>(font.height),
      static_cast<std::size_t>(font.height));
  for (int r = 0; r < font.height; ++r) {
    const unsigned bits = glyph[static_cast<std::size_t>(r)];
    // Glyph row 0 is the top one while y grows upward: at height 8 and scale 3, row 0 starts at y
    // + 21 and row 7 at y.
    const long long bottom = y + static_cast<long long>(font.height - 1 - r) * scale;
    for (int c = 0; c < 8;) {
      if ((bits & (0x80u >> c)) == 0) {
        ++c;
        continue;
      }
      const int start = c;
      while (c < 8 && (bits & (0x80u >> c)) != 0) ++c;
      const long long left = x + static_cast<long long>(start) * scale;
      // c is one past the run and the right end is inclusive: bits 1..3 at scale 2 cover x + 2 to
      // x + 7.
      const long long right = x + static_cast<long long>(c) * scale - 1;
      // Only the rows the window shows: a large scale must not cost its size.
      const long long first = std::max(bottom, static_cast<long long>(painter.window().y_min));
      const long long end =
          std::min(bottom + scale, static_cast<long long>(painter.window().y_end));
      for (long long row = first; row < end; ++row) painter.run(row, left, right);
    }
  }
}

}  // namespace

void draw_scaled_char(int x, int y, int code, std::int16_t font, int scale) {
  if (scale < 1) return;
  draw_glyph(detail::Painter{}, font_for(font), x, y, code, scale);
}

void draw_scaled_string(int x, int y, std::string_view text, std::int16_t font, int scale) {
  if (scale < 1) return;
  const detail::Painter painter;
  const Font f = font_for(font);
  long long left = x;
  for (const char c : until_zero(text)) {
    draw_glyph(painter, f, left, y, static_cast<unsigned char>(c), scale);
    left += static_cast<long long>(f.width) * scale;
  }
}

long long scaled_string_width(std::string_view text, std::int16_t font, int scale) {
  const auto cells = static_cast<long long>(until_zero(text).size());
  // The last cell's blank column is dropped before scaling: two 6-wide cells at scale 3 give (12 -
  // 1) * 3 = 33.
  return (cells * font_for(font).width - 1) * scale;
}

}  // namespace draw
