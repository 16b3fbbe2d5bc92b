#include "mode13/raster/lines.hpp"

#include <algorithm>
#include <utility>

#include "mode13/raster/internal.hpp"

namespace raster {
namespace {

constexpr std::uint16_t solid_style = 0xFFFF;
constexpr std::uint16_t style_draw_bit = 0x8000;
constexpr std::ptrdiff_t row_up = -pc::screen_width;  // y + 1 is one row earlier in memory

std::uint16_t rotate_left(std::uint16_t word) {
  return static_cast<std::uint16_t>((word << 1) | (word >> 15));
}

// The steps of one line, end points ordered left to right. Coordinates are
// int so that end points up to 65,535 apart (and the far ends of the
// relative forms) give the exact line, with no 16-bit wrap.
struct LineSteps {
  int x, y;          // start point
  int major, minor;  // the larger and the smaller delta
  bool y_major;
  int y_step;  // +1 upwards, -1 downwards
};

LineSteps line_steps(int x1, int y1, int x2, int y2) {
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int dx = x2 - x1;
  const bool up = y2 > y1;
  const int dy = up ? y2 - y1 : y1 - y2;
  const bool y_major = dy >= dx;  // diagonals step along y
  return {x1, y1, y_major ? dy : dx, y_major ? dx : dy, y_major, up ? 1 : -1};
}

// Both ends inside the window, solid style, plain stores: walk the frame
// offset itself, one store per pixel. Out of line, so that line() needs no
// stack frame.
[[gnu::noinline]] void draw_fast_steps(const LineSteps s) {
  std::uint8_t* screen = detail::frame();
  const std::uint8_t color = detail::color_byte();
  auto offset = static_cast<std::ptrdiff_t>(detail::pixel_offset(s.x, s.y));
  const std::ptrdiff_t vertical = s.y_step > 0 ? row_up : -row_up;
  const std::ptrdiff_t major_step = s.y_major ? vertical : 1;
  const std::ptrdiff_t minor_step = s.y_major ? 1 : vertical;
  int error = s.major / 2 - s.major;
  for (int k = 0; k <= s.major; ++k) {
    screen[offset] = color;
    offset += major_step;
    error += s.minor;
    if (error >= 0) {
      error -= s.major;
      offset += minor_step;
    }
  }
}

// The fast path of a line of more than one point; a horizontal run is one
// block store.
[[gnu::always_inline]] inline void draw_fast(int x1, int y1, int x2, int y2) {
  if (y1 == y2) {
    const auto length = static_cast<std::size_t>(x1 < x2 ? x2 - x1 : x1 - x2) + 1;
    detail::fill_bytes(detail::frame() + detail::pixel_offset(std::min(x1, x2), y1),
                       detail::color_byte(), length);
    return;
  }
  draw_fast_steps(line_steps(x1, y1, x2, y2));
}

// Every visited pixel takes one bit of the style; only pixels inside the
// window are written, through the write rule.
void draw_slow(const LineSteps& s, const detail::Window& win) {
  std::uint8_t* screen = detail::frame();
  std::uint16_t style = gr_state.line_style;
  int x = s.x, y = s.y;
  int error = s.major / 2 - s.major;
  for (int k = 0; k <= s.major; ++k) {
    if ((style & style_draw_bit) != 0 && win.contains(x, y)) {
      detail::combine_pixel(screen[detail::pixel_offset(x, y)]);
    }
    style = rotate_left(style);
    if (s.y_major) {
      y += s.y_step;
    } else {
      ++x;
    }
    error += s.minor;
    if (error >= 0) {
      error -= s.major;
      if (s.y_major) {
        ++x;
      } else {
        y += s.y_step;
      }
    }
  }
  gr_state.line_style = style;
}

void plot(int x, int y) {
  if (!detail::drawing_window().contains(x, y)) return;
  detail::prepare();
  detail::combine_pixel(detail::frame()[detail::pixel_offset(x, y)]);
}

// A line whose ends are one point: one visited pixel, plotted if its style
// bit is set.
[[gnu::noinline]] void dot(int x, int y) {
  const bool draw = (gr_state.line_style & style_draw_bit) != 0;
  gr_state.line_style = rotate_left(gr_state.line_style);
  if (draw) plot(x, y);
}

// A line of more than one point, after the preamble, by the full rule: the
// slow path if a mask or mode is in force, or (marked in slow_path) if the
// style is not solid or an end lies outside the window.
[[gnu::noinline]] void line_by_rule(int x1, int y1, int x2, int y2) {
  const detail::Window win = detail::drawing_window();
  const bool slow = (gr_state.slow_path & 0xFF) != 0;
  if (gr_state.line_style != solid_style || !win.contains(x1, y1) || !win.contains(x2, y2)) {
    gr_state.slow_path = 1;
  } else if (!slow && !detail::force_slow_paths) {
    draw_fast(x1, y1, x2, y2);
    return;
  }
  draw_slow(line_steps(x1, y1, x2, y2), win);
}

// The common line (solid, plain stores, both ends inside the window as last
// cut) is tested here without a call; every other goes to line_by_rule.
void line(int x1, int y1, int x2, int y2) {
  detail::prepare();
  if (x1 == x2 && y1 == y2) return dot(x1, y1);
  const detail::Window& win = detail::last_cut.window;
  if (!detail::clip_unchanged() || gr_state.line_style != solid_style || !win.contains(x1, y1) ||
      !win.contains(x2, y2) || !detail::plain_stores()) [[unlikely]] {
    return line_by_rule(x1, y1, x2, y2);
  }
  draw_fast(x1, y1, x2, y2);
}

// Runs are drawn from their left or lower end, where the style starts.
void hline(int x1, int x2, int y) {
  if (x1 < x2) {
    line(x1, y, x2, y);
  } else {
    line(x2, y, x1, y);
  }
}

void vline(int x, int y1, int y2) {
  if (y1 < y2) {
    line(x, y1, x, y2);
  } else {
    line(x, y2, x, y1);
  }
}

// The corners belong to the horizontal edges, so a box two or more columns
// wide draws no pixel twice (which matters in Xor mode).
void box(int x1, int y1, int x2, int y2) {
  if (x1 == x2 || y1 == y2) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const int right = x2 - 1, top = y2 - 1;
  hline(x1, right, y1);
  if (top == y1) return;
  hline(x1, right, top);
  if (top - y1 < 2) return;
  vline(x1, y1 + 1, top - 1);
  vline(right, y1 + 1, top - 1);
}

}  // namespace

void gr_plot(std::int16_t x, std::int16_t y) { plot(x, y); }

void gr_line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  line(x1, y1, x2, y2);
}

void gr_line_rel(std::int16_t x, std::int16_t y, std::int16_t dx, std::int16_t dy) {
  line(x, y, x + dx, y + dy);
}

void gr_hline(std::int16_t x1, std::int16_t x2, std::int16_t y) { hline(x1, x2, y); }

void gr_vline(std::int16_t x, std::int16_t y1, std::int16_t y2) { vline(x, y1, y2); }

void gr_box(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  box(x1, y1, x2, y2);
}

void gr_box_rel(std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h) {
  box(x, y, x + w, y + h);
}

}  // namespace raster
