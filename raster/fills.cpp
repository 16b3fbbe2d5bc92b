#include "raster/fills.hpp"

#include <algorithm>
#include <utility>

#include "raster/internal.hpp"

namespace raster {
namespace {

// The rectangle cut to the window: columns x1..x2-1, rows y1..y2-1.
struct Area {
  int x1, y1, x2, y2;
  int width() const { return x2 - x1; }
  int height() const { return y2 - y1; }
};

// Raised to the lower bound first, then lowered to the upper one, so an
// inverted window sends every value to its upper bound (an empty area).
int clamp_into(int v, int lower, int upper) { return std::min(std::max(v, lower), upper); }

// Clamping each corner is monotonic, so this is exactly the intersection of
// the half-open rectangle with the window; false when it is empty.
bool clip_area(int x1, int y1, int x2, int y2, Area& area) {
  const detail::Window win = detail::drawing_window();
  x1 = clamp_into(x1, win.x_min, win.x_end);
  x2 = clamp_into(x2, win.x_min, win.x_end);
  y1 = clamp_into(y1, win.y_min, win.y_end);
  y2 = clamp_into(y2, win.y_min, win.y_end);
  if (x1 == x2 || y1 == y2) return false;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  area = {x1, y1, x2, y2};
  return true;
}

// Offsets, not pointers, step from row to row: a pointer stepped past the
// last row would leave the frame buffer.
std::ptrdiff_t offset_of(int x, int y) {
  return static_cast<std::ptrdiff_t>(detail::pixel_offset(x, y));
}

// One row up is one row earlier in memory.
constexpr std::ptrdiff_t row_up = -pc::screen_width;

void fill_rect(int x1, int y1, int x2, int y2) {
  detail::prepare();
  Area a{};
  if (!clip_area(x1, y1, x2, y2, a)) return;
  std::uint8_t* screen = detail::frame();
  const auto w = static_cast<std::size_t>(a.width());
  if (detail::plain_stores()) {
    const std::uint8_t color = detail::color_byte();
    // Full-width rows lie back to back in memory: one block for them all.
    if (a.width() == pc::screen_width) {
      detail::fill_bytes(screen + offset_of(0, a.y2 - 1), color, w * a.height());
      return;
    }
    std::ptrdiff_t row = offset_of(a.x1, a.y1);
    for (int y = a.y1; y < a.y2; ++y, row += row_up) detail::fill_bytes(screen + row, color, w);
    return;
  }
  std::ptrdiff_t row = offset_of(a.x1, a.y1);
  for (int y = a.y1; y < a.y2; ++y, row += row_up) {
    for (std::size_t i = 0; i < w; ++i) detail::combine_pixel(screen[row + i]);
  }
}

std::uint8_t rotate_left8(std::uint8_t byte, int n) {
  n &= 7;
  return static_cast<std::uint8_t>((byte << n) | (byte >> ((8 - n) & 7)));
}

// The pattern is anchored to the screen: pixel (x, y) takes bit 7 - (x AND 7)
// of pattern byte (6 - y) AND 7, whatever the rectangle.
void pattern_rect(int x1, int y1, int x2, int y2) {
  detail::prepare();
  Area a{};
  if (!clip_area(x1, y1, x2, y2, a)) return;
  const bool plain = detail::plain_stores();
  const std::uint8_t color = detail::color_byte();
  int index = 7 - (a.y2 & 7);
  std::uint8_t* screen = detail::frame();
  std::ptrdiff_t row = offset_of(a.x1, a.y2 - 1);
  for (int y = a.y2 - 1; y >= a.y1; --y, row -= row_up) {
    std::uint8_t bits = rotate_left8(gr_state.fill_pattern[static_cast<std::size_t>(index)], a.x1);
    std::uint8_t* p = screen + row;
    for (int i = 0; i < a.width(); ++i) {
      if ((bits & 0x80) != 0) {
        if (plain) {
          p[i] = color;
        } else {
          detail::combine_pixel(p[i]);
        }
      }
      bits = rotate_left8(bits, 1);
    }
    index = (index + 1) & 7;
  }
}

}  // namespace

void gr_fill_rect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  fill_rect(x1, y1, x2, y2);
}

void gr_fill_rect_rel(std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h) {
  fill_rect(x, y, x + w, y + h);
}

void gr_pattern_rect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  pattern_rect(x1, y1, x2, y2);
}

void gr_pattern_rect_rel(std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h) {
  pattern_rect(x, y, x + w, y + h);
}

}  // namespace raster
