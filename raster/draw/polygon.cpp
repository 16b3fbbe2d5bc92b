#include "mode13/raster/draw/polygon.hpp"

#include <algorithm>
#include <vector>

#include "mode13/raster/draw/internal.hpp"

namespace draw {
namespace {

// Products of two coordinate differences need up to 67 bits.
__extension__ using Wide = __int128;

// The smallest whole number not below n / d, for d > 0.
long long ceil_div(Wide n, Wide d) {
  const Wide q = n / d;
  return static_cast<long long>(q + ((n % d != 0 && n > 0) ? 1 : 0));
}

// Whether the edge from a to b crosses the line through the centres of
// row y (y + 1/2), and if so the first column whose centre lies right of
// the crossing: ceil(X - 1/2) for the crossing's x, X.
bool crossing(Point a, Point b, long long y, long long& column) {
  if ((a.y <= y) == (b.y <= y)) return false;
  Wide dy = Wide{b.y} - a.y;
  Wide n = (2 * Wide{a.x} - 1) * dy + (2 * Wide{y} + 1 - 2 * Wide{a.y}) * (Wide{b.x} - a.x);
  if (dy < 0) {
    dy = -dy;
    n = -n;
  }
  column = ceil_div(n, 2 * dy);
  return true;
}

// Row y between each pair of crossings, in order.
void fill_row(const detail::Painter& painter, std::span<const Point> corners, long long y,
              std::vector<long long>& columns) {
  columns.clear();
  long long column = 0;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const Point next = corners[(i + 1) % corners.size()];
    if (crossing(corners[i], next, y, column)) columns.push_back(column);
  }
  std::sort(columns.begin(), columns.end());
  for (std::size_t i = 0; i + 1 < columns.size(); i += 2) {
    if (columns[i] < columns[i + 1]) painter.run(y, columns[i], columns[i + 1] - 1);
  }
}

}  // namespace

void fill_polygon(std::span<const Point> corners) {
  if (corners.size() < 3) return;
  const auto [low, high] = std::minmax_element(corners.begin(), corners.end(),
                                               [](Point a, Point b) { return a.y < b.y; });
  const detail::Painter painter;
  const long long first = std::max<long long>(low->y, painter.window().y_min);
  const long long last = std::min<long long>(high->y, painter.window().y_end) - 1;
  std::vector<long long> columns;
  columns.reserve(corners.size());
  for (long long y = first; y <= last; ++y) fill_row(painter, corners, y, columns);
}

}  // namespace draw
