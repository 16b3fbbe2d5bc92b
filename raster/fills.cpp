#include "mode13/raster/fills.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#include "mode13/raster/internal.hpp"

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
[[gnu::always_inline]] inline bool clip_area(const detail::Window& win, int x1, int y1, int x2,
                                             int y2, Area& area) {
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

// Rows longer than 16 bytes by the C library. Out of line, as is the slow
// path, so that small fills need no stack frame.
[[gnu::noinline]] void fill_long_rows(std::uint8_t* screen, std::ptrdiff_t row, int rows,
                                      std::size_t n, std::uint8_t color) {
  for (int k = 0; k < rows; ++k, row += row_up) detail::fill_bytes(screen + row, color, n);
}

// Rows of up to 16 bytes as two overlapping stores of the colour repeated,
// which costs less than a call to the C library for each row.
template <typename Word>
void fill_two_words(std::uint8_t* screen, std::ptrdiff_t row, int rows, std::size_t n,
                    std::uint8_t color) {
  const auto word = static_cast<Word>(0x0101010101010101ull * color);
  for (int k = 0; k < rows; ++k, row += row_up) {
    std::memcpy(screen + row, &word, sizeof word);
    std::memcpy(screen + row + n - sizeof word, &word, sizeof word);
  }
}

// The fast path: every row is one block of the colour byte.
[[gnu::always_inline]] inline void fill_plain(const Area& a) {
  std::uint8_t* screen = detail::frame();
  const std::uint8_t color = detail::color_byte();
  const auto w = static_cast<std::size_t>(a.width());
  std::ptrdiff_t row = offset_of(a.x1, a.y1);
  if (w == pc::screen_width) {
    // Full-width rows lie back to back in memory: one block for them all.
    detail::fill_bytes(screen + offset_of(0, a.y2 - 1), color, w * a.height());
  } else if (w > 16) {
    fill_long_rows(screen, row, a.height(), w, color);
  } else if (w >= 8) {
    fill_two_words<std::uint64_t>(screen, row, a.height(), w, color);
  } else if (w >= 4) {
    fill_two_words<std::uint32_t>(screen, row, a.height(), w, color);
  } else {
    // One to three bytes: the first, middle and last (a loop here would
    // become a call to the C library).
    const auto middle = static_cast<std::ptrdiff_t>(w / 2),
               last = static_cast<std::ptrdiff_t>(w - 1);
    for (int y = a.y1; y < a.y2; ++y, row += row_up) {
      screen[row] = color;
      screen[row + middle] = color;
      screen[row + last] = color;
    }
  }
}

// The slow path: every pixel through the write rule.
[[gnu::noinline]] void fill_by_rule(const Area a) {
  std::uint8_t* screen = detail::frame();
  const auto w = static_cast<std::size_t>(a.width());
  std::ptrdiff_t row = offset_of(a.x1, a.y1);
  for (int y = a.y1; y < a.y2; ++y, row += row_up) {
    for (std::size_t i = 0; i < w; ++i) detail::combine_pixel(screen[row + i]);
  }
}

[[gnu::always_inline]] inline void fill_in(const detail::Window& win, int x1, int y1, int x2,
                                           int y2) {
  Area a{};
  if (!clip_area(win, x1, y1, x2, y2, a)) return;
  if (!detail::plain_stores()) return fill_by_rule(a);
  fill_plain(a);
}

[[gnu::noinline]] void fill_after_cut(int x1, int y1, int x2, int y2) {
  fill_in(detail::drawing_window(), x1, y1, x2, y2);
}

// The window as last cut needs no call to test; a changed clip is cut
// first, out of line, so that small fills need no stack frame.
void fill_rect(int x1, int y1, int x2, int y2) {
  detail::prepare();
  if (!detail::clip_unchanged()) [[unlikely]]
    return fill_after_cut(x1, y1, x2, y2);
  fill_in(detail::last_cut.window, x1, y1, x2, y2);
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
  if (!clip_area(detail::drawing_window(), x1, y1, x2, y2, a)) return;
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
