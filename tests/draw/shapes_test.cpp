/*
 * Checks filled and outlined ellipses and circles pixel by pixel against an exact integer test of
 * the ellipse equation. inside decides the filled area and on_outline derives the edge from it;
 * both are evaluated over the window and compared with what was drawn. Further tests cover
 * symmetry, refused radii and agreement between the fast and slow drawing paths.
 */
#include "mode13/raster/draw/shapes.hpp"

#include <gtest/gtest.h>

#include "draw_test_support.hpp"

namespace {

using namespace draw_test;
using ShapesTest = DrawTest;

__extension__ using Wide = __int128;

// Inside the ellipse round (cx, cy): (x / (rx + 1/2))^2 + (y / (ry + 1/2))^2 <= 1,
// tested directly on every pixel, with no rows or roots.
bool inside(long long cx, long long cy, long long rx, long long ry, long long x, long long y) {
  // Doubling the half-pixel radii keeps everything whole. For radius 10, a and b are 21, and on
  // the centre row 4 * 100 <= 441 keeps dx 10 while 4 * 121 = 484 drops dx 11.
  const Wide a = 2 * rx + 1, b = 2 * ry + 1, dx = x - cx, dy = y - cy;
  // Drops no pixel the equation would keep. With radii up to 2^30 it holds each term below to
  // about 2^124, so their sum fits in 128 bits.
  if (dx < -rx || dx > rx || dy < -ry || dy > ry) return false;  // and no overflow
  return 4 * dx * dx * b * b + 4 * dy * dy * a * a <= a * a * b * b;
}

bool on_outline(long long cx, long long cy, long long rx, long long ry, long long x, long long y) {
  // An edge pixel is inside with at least one of its four neighbours outside. The clip window
  // plays no part, so a shape cut by the window gets no line along the cut.
  return inside(cx, cy, rx, ry, x, y) &&
         (!inside(cx, cy, rx, ry, x - 1, y) || !inside(cx, cy, rx, ry, x + 1, y) ||
          !inside(cx, cy, rx, ry, x, y - 1) || !inside(cx, cy, rx, ry, x, y + 1));
}

struct Shape {
  int cx, cy, rx, ry;
};

// Inside the screen, across each edge, wholly off it, huge ones whose edge
// alone crosses it, and the thinnest.
const Shape shapes[] = {
    {160, 100, 50, 50},
    {160, 100, 80, 30},
    {5, 100, 20, 20},
    {315, 195, 30, 12},
    {160, -10, 40, 15},
    {160, 210, 5, 40},
    {-100, 100, 30, 30},
    {160, 100, 0, 0},
    {160, 100, 0, 7},
    {160, 100, 9, 0},
    {160, -1000000, 1000060, 1000060},
    {1000000150, 100, 1000000000, 80},
    {160, 100, 400, 300},
    {-2147483647, 2147483647, 1073741824, 1073741824},
};

TEST_F(ShapesTest, FilledShapesAreTheirPixelsInsideTheWindow) {
  for (const raster::ClipWindow clip : clip_windows) {
    // The huge shapes still touch the screen: centre y -1000000 with radius 1000060 reaches row
    // 60, and centre x 1000000150 with radius 1000000000 starts at column 150.
    for (const Shape& s : shapes) {
      raster::gr_state.clip = clip;
      const Points expected =
          in_window([&](int x, int y) { return inside(s.cx, s.cy, s.rx, s.ry, x, y); });
      EXPECT_EQ(drawn_once([&] { draw::fill_ellipse(s.cx, s.cy, s.rx, s.ry); }), expected)
          << s.cx << "," << s.cy << " " << s.rx << "x" << s.ry << " clip " << clip.x_min;
      if (s.rx == s.ry) {
        EXPECT_EQ(drawn_once([&] { draw::fill_circle(s.cx, s.cy, s.rx); }), expected);
      }
    }
  }
}

TEST_F(ShapesTest, OutlinesAreTheEdgePixelsEachDrawnOnce) {
  for (const raster::ClipWindow clip : clip_windows) {
    for (const Shape& s : shapes) {
      raster::gr_state.clip = clip;
      const Points expected =
          in_window([&](int x, int y) { return on_outline(s.cx, s.cy, s.rx, s.ry, x, y); });
      EXPECT_EQ(drawn_once([&] { draw::ellipse(s.cx, s.cy, s.rx, s.ry); }), expected)
          << s.cx << "," << s.cy << " " << s.rx << "x" << s.ry << " clip " << clip.x_min;
      if (s.rx == s.ry) {
        EXPECT_EQ(drawn_once([&] { draw::circle(s.cx, s.cy, s.rx); }), expected);
      }
    }
  }
}

TEST_F(ShapesTest, CirclesAreRoundAndSymmetric) {
  const Points disc = drawn_once([] { draw::fill_circle(160, 100, 10); });
  // Radius 10: the rows and columns through the centre reach exactly 10 out.
  for (const Point& p : {Point{150, 100}, Point{170, 100}, Point{160, 90}, Point{160, 110}}) {
    EXPECT_TRUE(disc.count(p)) << p.first << "," << p.second;
  }
  for (const Point& p : {Point{149, 100}, Point{171, 100}, Point{160, 89}, Point{160, 111}}) {
    EXPECT_FALSE(disc.count(p)) << p.first << "," << p.second;
  }
  for (const auto& [x, y] : disc) {
    // Mirrors left to right and top to bottom about (160, 100), then swaps the two offsets: (170,
    // 100) needs (150, 100), (170, 100) and (160, 110).
    EXPECT_TRUE(disc.count({320 - x, y}) && disc.count({x, 200 - y}) &&
                disc.count({160 + (y - 100), 100 + (x - 160)}))
        << x << "," << y;
  }
}

TEST_F(ShapesTest, BadRadiiDrawNothing) {
  for (const Shape s :
       {Shape{160, 100, -1, 5}, Shape{160, 100, 5, -1}, Shape{160, 100, draw::max_radius + 1, 5},
        Shape{160, 100, 5, -2147483647 - 1}}) {
    EXPECT_TRUE(drawn_once([&] { draw::fill_ellipse(s.cx, s.cy, s.rx, s.ry); }).empty());
    EXPECT_TRUE(drawn_once([&] { draw::ellipse(s.cx, s.cy, s.rx, s.ry); }).empty());
  }
  // Radius 0 is valid and gives one pixel. The extra parentheses keep the macro from splitting at
  // the comma.
  EXPECT_EQ(drawn_once([] { draw::circle(7, 8, 0); }), (Points{{7, 8}}));
}

TEST_F(ShapesTest, FastPathsMatchTheRuleForEveryPixel) {
  raster_test::fill_noise(7);
  raster::gr_state.color = 0x5C;
  for (const std::int16_t mode : {raster::Replace, raster::Xor}) {
    for (const std::int16_t mask : {0x00FF, 0x0F}) {
      raster::gr_state.write_mode = mode;
      raster::gr_state.color_mask = mask;
      // The first ellipse lies wholly on the screen; the other two shapes cross its edges, so
      // clipped rows are compared too.
      raster_test::expect_fast_matches_slow([] {
        draw::fill_ellipse(150, 90, 70, 40);
        draw::ellipse(30, 180, 60, 45);
        draw::fill_circle(300, 10, 33);
      });
    }
  }
}

}  // namespace
