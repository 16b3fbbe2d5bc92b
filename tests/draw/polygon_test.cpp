#include "mode13/raster/draw/polygon.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "draw_test_support.hpp"
#include "mode13/raster/fills.hpp"

namespace {

using namespace draw_test;
using draw::Point;
using PolygonTest = DrawTest;
using Corners = std::vector<Point>;

__extension__ using Wide = __int128;

// The even-odd rule on one pixel centre (x + 1/2, y + 1/2): the edges
// crossing its row to the right of it, counted.
bool inside(const Corners& c, long long x, long long y) {
  bool in = false;
  for (std::size_t i = 0; i < c.size(); ++i) {
    const Point a = c[i], b = c[(i + 1) % c.size()];
    if ((a.y <= y) == (b.y <= y)) continue;
    // Crossing right of the centre: 2x + 1 < 2 a.x + (2y + 1 - 2 a.y)(b.x - a.x) / (b.y - a.y),
    // multiplied out by (b.y - a.y) with its sign.
    const Wide d = Wide{b.y} - a.y;
    const Wide lhs = (2 * Wide{x} + 1 - 2 * Wide{a.x}) * d;
    const Wide rhs = (2 * Wide{y} + 1 - 2 * Wide{a.y}) * (Wide{b.x} - a.x);
    if (d > 0 ? lhs < rhs : lhs > rhs) in = !in;
  }
  return in;
}

const Corners polygons[] = {
    {{20, 20}, {300, 40}, {150, 190}},                                // a triangle
    {{160, 190}, {100, 10}, {250, 130}, {70, 130}, {220, 10}},        // a star: centre empty
    {{10, 10}, {100, 10}, {100, 100}, {50, 50}, {10, 100}},           // concave
    {{0, 0}, {319, 199}, {319, 0}, {0, 199}},                         // a bow tie
    {{-50, -50}, {400, -30}, {370, 260}, {-20, 240}},                 // over every edge
    {{-2147483647, -5}, {2147483647, 3}, {0, 2147483647}},            // far corners
    {{100, 100}, {101, 100}, {101, 101}},                             // less than a pixel
    {{30, 60}, {30, 60}, {90, 60}, {90, 160}, {90, 160}, {30, 160}},  // repeated corners
    {{10, 10}, {200, 10}, {200, 150}},                                // one edge along a row
};

TEST_F(PolygonTest, PixelsWhoseCentresAreInsideByTheEvenOddRule) {
  for (const raster::ClipWindow clip : clip_windows) {
    for (const Corners& c : polygons) {
      raster::gr_state.clip = clip;
      const Points expected = in_window([&](int x, int y) { return inside(c, x, y); });
      EXPECT_EQ(drawn_once([&] { draw::fill_polygon(c); }), expected)
          << c.size() << " corners from " << c[0].x << "," << c[0].y << " clip " << clip.x_min;
    }
  }
  // The star's centre is covered twice, so even: left empty.
  EXPECT_FALSE(drawn_once([] { draw::fill_polygon(polygons[1]); }).count({160, 100}));
}

TEST_F(PolygonTest, RectanglesFillAsTheRasterLibraryFillsThem) {
  struct Case {
    int x1, y1, x2, y2;
  };
  for (const Case r : {Case{0, 0, 10, 5}, Case{-5, 190, 330, 230}, Case{100, 50, 101, 51}}) {
    const Corners c{{r.x1, r.y1}, {r.x2, r.y1}, {r.x2, r.y2}, {r.x1, r.y2}};
    const Points polygon = drawn_once([&] { draw::fill_polygon(c); });
    const Points rectangle = drawn_once([&] {
      raster::gr_fill_rect(static_cast<std::int16_t>(r.x1), static_cast<std::int16_t>(r.y1),
                           static_cast<std::int16_t>(r.x2), static_cast<std::int16_t>(r.y2));
    });
    EXPECT_EQ(polygon, rectangle) << r.x1 << "," << r.y1;
  }
}

TEST_F(PolygonTest, NeighboursSharingAnEdgeNeitherOverlapNorLeaveAGap) {
  // A square cut along a slanted line: each pixel of the square once.
  const Corners left{{20, 20}, {150, 20}, {90, 180}, {20, 180}};
  const Corners right{{150, 20}, {300, 20}, {300, 180}, {90, 180}};
  const Points both = drawn_once([&] {
    draw::fill_polygon(left);
    draw::fill_polygon(right);
  });
  EXPECT_EQ(both, drawn_once([] { raster::gr_fill_rect(20, 20, 300, 180); }));
}

TEST_F(PolygonTest, TooFewCornersFillNothing) {
  EXPECT_TRUE(drawn_once([] { draw::fill_polygon({}); }).empty());
  const Corners two{{0, 0}, {300, 190}};
  EXPECT_TRUE(drawn_once([&] { draw::fill_polygon(two); }).empty());
}

TEST_F(PolygonTest, FastPathsMatchTheRuleForEveryPixel) {
  raster_test::fill_noise(3);
  raster::gr_state.color = 0xA7;
  for (const std::int16_t mode : {raster::Replace, raster::Or}) {
    raster::gr_state.write_mode = mode;
    raster_test::expect_fast_matches_slow([] {
      for (const Corners& c : polygons) draw::fill_polygon(c);
    });
  }
}

}  // namespace
