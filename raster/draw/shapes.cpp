#include "mode13/raster/draw/shapes.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "mode13/raster/draw/internal.hpp"

namespace draw {
namespace {

// Products of two squared diameters need up to 124 bits; below this
// radius they need at most 64.
__extension__ using Wide = unsigned __int128;
constexpr long long small_radius = 1 << 15;

// The largest h with h * h <= q (q below 2^62, so h + 1 squared fits).
template <typename Unsigned>
long long whole_root(Unsigned q) {
  auto h = static_cast<Unsigned>(std::sqrt(static_cast<double>(q)));
  while (h * h > q) --h;
  while ((h + 1) * (h + 1) <= q) ++h;
  return static_cast<long long>(h);
}

// Half the width of row dy of the filled ellipse (its pixels run from
// -h to h), or -1 on a row outside it: the largest h with
// 4h^2 (2ry+1)^2 + 4dy^2 (2rx+1)^2 <= (2rx+1)^2 (2ry+1)^2.
long long half_width(long long rx, long long ry, long long dy) {
  if (dy < -ry || dy > ry) return -1;
  if (rx < small_radius && ry < small_radius) {
    // Every product fits in 64 bits, which divide several times faster.
    const std::uint64_t a = 2 * rx + 1, b = 2 * ry + 1, d = dy < 0 ? -dy : dy;
    return whole_root(a * a * (b * b - 4 * d * d) / (4 * b * b));
  }
  const Wide a = 2 * rx + 1, b = 2 * ry + 1, d = dy < 0 ? -dy : dy;
  return whole_root(a * a * (b * b - 4 * d * d) / (4 * b * b));
}

bool radii_valid(int rx, int ry) {
  return rx >= 0 && ry >= 0 && rx <= max_radius && ry <= max_radius;
}

// The rows dy of an ellipse of vertical radius ry round cy that the
// window shows, as offsets from cy.
struct Rows {
  long long first, last;
};
Rows visible_rows(const raster::detail::Window& win, long long cy, long long ry) {
  return {std::max(-ry, win.y_min - cy), std::min(ry, win.y_end - 1 - cy)};
}

void fill_ellipse_rows(int cx, int cy, int rx, int ry) {
  if (!radii_valid(rx, ry)) return;
  const detail::Painter painter;
  const Rows rows = visible_rows(painter.window(), cy, ry);
  for (long long dy = rows.first; dy <= rows.last; ++dy) {
    const long long h = half_width(rx, ry, dy);
    painter.run(cy + dy, cx - h, cx + h);
  }
}

// Row dy of the outline: the pixels of the filled row beyond m, the
// narrowest of the rows above and below and of the row itself less its
// ends. When m < 0 that is the whole row, drawn as one run.
void outline_rows(int cx, int cy, int rx, int ry) {
  if (!radii_valid(rx, ry)) return;
  const detail::Painter painter;
  const Rows rows = visible_rows(painter.window(), cy, ry);
  if (rows.first > rows.last) return;
  // The half widths of the rows below, at and above dy, slid up a row at a time.
  long long below = half_width(rx, ry, rows.first - 1), h = half_width(rx, ry, rows.first);
  for (long long dy = rows.first; dy <= rows.last; ++dy) {
    const long long above = half_width(rx, ry, dy + 1);
    const long long m = std::min({below, above, h - 1});
    if (m < 0) {
      painter.run(cy + dy, cx - h, cx + h);
    } else {
      painter.run(cy + dy, cx - h, cx - m - 1);
      painter.run(cy + dy, cx + m + 1, cx + h);
    }
    below = h;
    h = above;
  }
}

}  // namespace

void circle(int cx, int cy, int radius) { outline_rows(cx, cy, radius, radius); }
void fill_circle(int cx, int cy, int radius) { fill_ellipse_rows(cx, cy, radius, radius); }
void ellipse(int cx, int cy, int rx, int ry) { outline_rows(cx, cy, rx, ry); }
void fill_ellipse(int cx, int cy, int rx, int ry) { fill_ellipse_rows(cx, cy, rx, ry); }

}  // namespace draw
