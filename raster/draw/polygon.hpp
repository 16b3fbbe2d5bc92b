// Filled polygons in the current colour, through the write mode and the
// clip window, by the even-odd rule: a pixel is filled when a ray from its
// centre crosses the outline an odd number of times, so any polygon,
// simple or crossing itself, fills as drawn. The corners are joined in
// order and the last back to the first. A pixel (x, y) covers the square
// from (x, y) to (x + 1, y + 1): the polygon of corners (0, 0), (10, 0),
// (10, 5), (0, 5) fills columns 0..9 of rows 0..4, as gr_fill_rect(0, 0,
// 10, 5) does. Fewer than three corners fill nothing.
#pragma once

#include <span>

namespace draw {

struct Point {
  int x, y;
};

void fill_polygon(std::span<const Point> corners);

}  // namespace draw
