#include "mode13/raster/draw/flood.hpp"

#include <gtest/gtest.h>

#include <deque>

#include "draw_test_support.hpp"
#include "mode13/raster/draw/shapes.hpp"
#include "mode13/raster/fills.hpp"

namespace {

using namespace draw_test;
using raster_test::pixel;
using FloodTest = DrawTest;

// The area a fill from (x, y) takes, found one pixel at a time, breadth
// first, on the screen as it is: the pixels inside the window that `joins`
// accepts, reached through four-neighbours.
template <typename Joins>
Points reachable(int x, int y, Joins joins) {
  const raster::ClipWindow& c = raster::gr_state.clip;
  auto ok = [&](int px, int py) {
    return px >= c.x_min && px < c.x_end && py >= c.y_min && py < c.y_end && joins(pixel(px, py));
  };
  Points seen;
  if (!ok(x, y)) return seen;
  std::deque<Point> queue{{x, y}};
  seen.insert({x, y});
  while (!queue.empty()) {
    const auto [px, py] = queue.front();
    queue.pop_front();
    for (const Point& n :
         {Point{px - 1, py}, Point{px + 1, py}, Point{px, py - 1}, Point{px, py + 1}}) {
      if (ok(n.first, n.second) && seen.insert(n).second) queue.push_back(n);
    }
  }
  return seen;
}

// A screen of few colours in blobs, so that areas have ragged edges,
// holes and narrow joins.
void paint_blobs(std::uint32_t seed) {
  auto& screen = pc::video_memory();
  for (std::size_t i = 0; i < screen.size(); ++i) {
    seed = seed * 1664525u + 1013904223u;
    screen[i] = (seed >> 28) < 11 ? 1 : 2;
  }
}

// Which points now have the fill colour 9 (never painted by paint_blobs).
Points painted() {
  Points p;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (pixel(x, y) == 9) p.insert({x, y});
    }
  }
  return p;
}

TEST_F(FloodTest, FillsExactlyTheAreaJoinedToTheSeed) {
  const Point seeds[] = {{0, 0}, {319, 199}, {40, 30}, {279, 169}, {100, 99}, {160, 100}};
  for (const raster::ClipWindow clip : clip_windows) {
    for (const Point& s : seeds) {
      for (std::uint32_t seed = 1; seed <= 3; ++seed) {
        paint_blobs(seed);
        raster::gr_state.clip = clip;
        raster::gr_state.color = 9;
        const std::uint8_t target = pixel(s.first, s.second);
        const Points flood =
            reachable(s.first, s.second, [&](std::uint8_t c) { return c == target; });
        EXPECT_EQ(draw::flood_fill(s.first, s.second), flood.size());
        EXPECT_EQ(painted(), flood) << s.first << "," << s.second << " clip " << clip.x_min;

        paint_blobs(seed);
        const Points bounded = reachable(s.first, s.second, [](std::uint8_t c) { return c != 2; });
        EXPECT_EQ(draw::boundary_fill(s.first, s.second, 2), bounded.size());
        EXPECT_EQ(painted(), bounded) << s.first << "," << s.second << " clip " << clip.x_min;
      }
    }
  }
}

TEST_F(FloodTest, EachPixelOnceWhateverTheWriteModeLeaves) {
  // Xor with 0 and the fill colour equal to the area's leave every pixel as
  // it was: the fill still ends, having taken each pixel once.
  raster::gr_fill_rect(0, 0, 320, 200);
  raster::gr_state.color = 0;
  EXPECT_EQ(draw::flood_fill(10, 10), 64000u);
  raster::gr_state.write_mode = raster::Xor;
  EXPECT_EQ(draw::flood_fill(10, 10), 64000u);
  // Xor on a ring's inside: every pixel inverted once.
  raster::gr_state.write_mode = raster::Replace;
  pc::video_memory().fill(0);
  raster::gr_state.color = 5;
  draw::circle(160, 100, 60);
  const Points ring = drawn();
  raster::gr_state.write_mode = raster::Xor;
  raster::gr_state.color = 1;
  const std::size_t filled = draw::boundary_fill(160, 100, 5);
  const Points after = drawn();
  EXPECT_EQ(after.size(), ring.size() + filled);
  for (const auto& [x, y] : after) EXPECT_TRUE(pixel(x, y) == 5 || pixel(x, y) == 1);
}

TEST_F(FloodTest, SeedsOutsideTheWindowFillNothing) {
  raster::gr_set_clip(50, 50, 100, 100);
  raster::gr_state.color = 9;
  for (const Point& s : {Point{49, 60}, Point{100, 60}, Point{60, 49}, Point{60, 100},
                         Point{-2147483647 - 1, 0}, Point{2147483647, 2147483647}}) {
    EXPECT_EQ(draw::flood_fill(s.first, s.second), 0u);
    EXPECT_EQ(draw::boundary_fill(s.first, s.second, 3), 0u);
  }
  EXPECT_TRUE(drawn().empty());
  // A seed on the border colour is no area.
  EXPECT_EQ(draw::boundary_fill(60, 60, 0), 0u);
}

TEST_F(FloodTest, AWindingMazeFillsWholeWithoutRecursion) {
  // One-pixel corridors joined alternately at the top and the bottom: a
  // single path through most of the screen.
  raster::gr_state.color = 2;
  for (std::int16_t x = 1; x < 320; x += 2) {
    const bool open_top = (x / 2) % 2 == 0;
    raster::gr_fill_rect(x, open_top ? 0 : 1, static_cast<std::int16_t>(x + 1),
                         open_top ? 199 : 200);
  }
  const Points walls = raster_test::changed_points(pc::FrameBuffer{});
  raster::gr_state.color = 9;
  EXPECT_EQ(draw::flood_fill(0, 0), 64000u - walls.size());
}

}  // namespace
