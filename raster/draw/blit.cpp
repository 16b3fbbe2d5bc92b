#include "mode13/raster/draw/blit.hpp"

#include <algorithm>
#include <cstring>

#include "mode13/pc/video.hpp"
#include "mode13/raster/internal.hpp"

namespace draw {
namespace {

// Pixels stored top row first, `width` to a row, with the window that
// writes may touch (half-open, inside the pixels).
struct View {
  std::uint8_t* data;
  int width, height;
  raster::detail::Window window;

  std::uint8_t* at(long long x, long long y) const { return data + (height - 1 - y) * width + x; }
};

View view_of(Surface& s) {
  return {s.pixels().data(), s.width(), s.height(), {0, s.width(), 0, s.height()}};
}

// Read-only use only: the view's pixels are never written.
View view_of(const Surface& s) { return view_of(const_cast<Surface&>(s)); }

View screen_view(const raster::detail::Window& window) {
  return {raster::detail::frame(), pc::screen_width, pc::screen_height, window};
}

const raster::detail::Window whole_screen{0, pc::screen_width, 0, pc::screen_height};

// What a blit copies: `rows` rows of `columns` pixels from (sx, sy) of the
// source to (dx, dy) of the destination, bottom-left corners.
struct Copy {
  long long sx, sy, dx, dy, columns, rows;
};

// One axis of the copy: source span [s, s + n) inside [0, size), moved by
// `shift` into [low, high). False when nothing is left.
bool cut_axis(long long& s, long long& n, long long shift, long long size, long long low,
              long long high) {
  long long begin = std::max({s, 0LL, low - shift});
  long long end = std::min({s + n, size, high - shift});
  if (begin >= end) return false;
  s = begin;
  n = end - begin;
  return true;
}

bool plan(const View& from, Rect part, const View& to, int x, int y, Copy& c) {
  c.sx = part.x;
  c.sy = part.y;
  c.columns = std::max(part.width, 0);
  c.rows = std::max(part.height, 0);
  const long long shift_x = static_cast<long long>(x) - part.x;
  const long long shift_y = static_cast<long long>(y) - part.y;
  if (!cut_axis(c.sx, c.columns, shift_x, from.width, to.window.x_min, to.window.x_end) ||
      !cut_axis(c.sy, c.rows, shift_y, from.height, to.window.y_min, to.window.y_end)) {
    return false;
  }
  c.dx = c.sx + shift_x;
  c.dy = c.sy + shift_y;
  return true;
}

// Colour-0 transparency sixteen bytes at a time as vector operations,
// the rest byte by byte.
using Chunk = std::uint8_t __attribute__((vector_size(16)));

void copy_nonzero(std::uint8_t* to, const std::uint8_t* from, std::size_t n) {
  std::size_t i = 0;
  for (; i + sizeof(Chunk) <= n; i += sizeof(Chunk)) {
    Chunk s, d;
    std::memcpy(&s, from + i, sizeof s);
    std::memcpy(&d, to + i, sizeof d);
    const Chunk keep = reinterpret_cast<Chunk>(s == 0);
    d = (d & keep) | (s & ~keep);
    std::memcpy(to + i, &d, sizeof d);
  }
  for (; i < n; ++i) {
    if (from[i] != 0) to[i] = from[i];
  }
}

// The simple rule every fast row must match.
void copy_row_by_pixel(std::uint8_t* to, const std::uint8_t* from, std::size_t n, Blend blend) {
  for (std::size_t i = 0; i < n; ++i) {
    if (blend == Blend::Opaque || from[i] != 0) to[i] = from[i];
  }
}

void copy_row(std::uint8_t* to, const std::uint8_t* from, std::size_t n, Blend blend) {
  if (raster::detail::force_slow_paths) {
    copy_row_by_pixel(to, from, n, blend);
  } else if (blend == Blend::Opaque) {
    std::memcpy(to, from, n);
  } else {
    copy_nonzero(to, from, n);
  }
}

bool overlaps(const View& from, const View& to, const Copy& c) {
  if (from.data != to.data) return false;
  return c.sx < c.dx + c.columns && c.dx < c.sx + c.columns && c.sy < c.dy + c.rows &&
         c.dy < c.sy + c.rows;
}

void copy_rows(const View& from, const View& to, const Copy& c, Blend blend) {
  const auto n = static_cast<std::size_t>(c.columns);
  for (long long k = 0; k < c.rows; ++k) {
    copy_row(to.at(c.dx, c.dy + k), from.at(c.sx, c.sy + k), n, blend);
  }
}

void blit_views(const View& from, Rect part, const View& to, int x, int y, Blend blend) {
  Copy c{};
  if (!plan(from, part, to, x, y, c)) return;
  if (!overlaps(from, to, c)) return copy_rows(from, to, c, blend);
  // A source the copy would overwrite before reading: copy it aside first.
  Surface aside(static_cast<int>(c.columns), static_cast<int>(c.rows));
  const View side = view_of(aside);
  copy_rows(from, side, {c.sx, c.sy, 0, 0, c.columns, c.rows}, Blend::Opaque);
  copy_rows(side, to, {0, 0, c.dx, c.dy, c.columns, c.rows}, blend);
}

}  // namespace

void blit(const Surface& from, Rect part, Surface& to, int x, int y, Blend blend) {
  blit_views(view_of(from), part, view_of(to), x, y, blend);
}

void blit(const Surface& from, Surface& to, int x, int y, Blend blend) {
  blit(from, from.bounds(), to, x, y, blend);
}

void blit_to_screen(const Surface& from, Rect part, int x, int y, Blend blend) {
  blit_views(view_of(from), part, screen_view(raster::detail::drawing_window()), x, y, blend);
}

void blit_to_screen(const Surface& from, int x, int y, Blend blend) {
  blit_to_screen(from, from.bounds(), x, y, blend);
}

void copy_from_screen(Rect part, Surface& to, int x, int y) {
  blit_views(screen_view(whole_screen), part, view_of(to), x, y, Blend::Opaque);
}

}  // namespace draw
