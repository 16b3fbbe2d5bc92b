// Circles and ellipses in the current colour, through the write mode and
// the clip window, centred on a pixel. A pixel belongs to the filled shape
// when (x / (rx + 1/2))^2 + (y / (ry + 1/2))^2 <= 1 for its offset (x, y)
// from the centre; the outline is the filled shape's pixels that have a
// neighbour (left, right, above or below) outside it, each drawn once.
// Radius 0 is one pixel; a negative radius, or one above max_radius,
// draws nothing.
#pragma once

namespace draw {

inline constexpr int max_radius = 1 << 30;

void circle(int cx, int cy, int radius);
void fill_circle(int cx, int cy, int radius);
void ellipse(int cx, int cy, int rx, int ry);
void fill_ellipse(int cx, int cy, int rx, int ry);

}  // namespace draw
