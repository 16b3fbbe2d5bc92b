/*
 * Draws circles straight into the simulated 320-column frame and compares it with a snapshot taken
 * beforehand. ring_draw_circle does two jobs: it stores an outline mirrored into four quadrants
 * and fills inward from it, skipping the fill where it finds a pixel already one less than the
 * circle's colour. Some tests choose a background that switches the fill off and leaves the
 * outline alone, while others start from a blank frame to see both together.
 */
#include "mode13/ringdemo/rasteriser.hpp"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "mode13/pc/host/machine.hpp"
#include "mode13/pc/video.hpp"

namespace {

using ringdemo::ring_draw_circle;
using Offsets = std::vector<std::pair<int, int>>;

constexpr int cx = 100;
constexpr int cy = 100;

std::uint8_t& pixel(int x, int y) { return pc::video_memory()[y * 320 + x]; }

// Pixels that differ from `before`, as (x, y).
std::set<std::pair<int, int>> changed(const pc::FrameBuffer& before) {
  std::set<std::pair<int, int>> result;
  const auto& now = pc::video_memory();
  for (int i = 0; i < 64000; ++i) {
    // Index 32100 becomes x = 32100 % 320 = 100 and y = 32100 / 320 = 100. A pixel repainted in
    // its old colour does not show up as changed.
    if (now[i] != before[i]) result.insert({i % 320, i / 320});
  }
  return result;
}

class RingRasteriser : public ::testing::Test {
 protected:
  void SetUp() override { pc::reset_machine(); }
};

struct TraceCase {
  int radius;
  Offsets offsets;
};

// With every pixel already one shade lighter, only the four mirrored points of
// each traced offset change: the changed set reveals the trace.
TEST_F(RingRasteriser, TracesTheListedOffsets) {
  const std::vector<TraceCase> cases = {
      {1, {{0, 1}, {1, 1}, {1, 0}}},
      {2, {{0, 2}, {1, 2}, {2, 1}, {2, 0}}},
      {3, {{0, 3}, {1, 3}, {2, 2}, {3, 1}, {3, 0}}},
      {4, {{0, 4}, {1, 4}, {2, 3}, {3, 3}, {3, 2}, {4, 1}, {4, 0}}},
      {5, {{0, 5}, {1, 5}, {2, 5}, {3, 4}, {4, 3}, {5, 2}, {5, 1}, {5, 0}}},
      {8,
       {{0, 8},
        {1, 8},
        {2, 8},
        {3, 7},
        {4, 7},
        {5, 6},
        {6, 5},
        {7, 4},
        {7, 3},
        {8, 2},
        {8, 1},
        {8, 0}}},
      {16, {{0, 16}, {1, 16}, {2, 16},  {3, 16},  {4, 15},  {5, 15},  {6, 15}, {7, 14},
            {8, 14}, {9, 13}, {10, 12}, {11, 12}, {12, 11}, {12, 10}, {13, 9}, {14, 8},
            {14, 7}, {15, 6}, {15, 5},  {15, 4},  {16, 3},  {16, 2},  {16, 1}, {16, 0}}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE("radius " + std::to_string(test.radius));
    constexpr int c = 50;
    pc::video_memory().fill(c - 1);
    const pc::FrameBuffer before = pc::video_memory();
    ring_draw_circle(cx, cy, static_cast<std::int16_t>(test.radius), c);
    std::set<std::pair<int, int>> expected;
    // Points on an axis mirror onto themselves, and the set folds the duplicates: the three
    // offsets of radius 1 make 12 insertions but 8 distinct pixels.
    for (auto [a, b] : test.offsets) {
      expected.insert({cx + a, cy + b});
      expected.insert({cx - a, cy + b});
      expected.insert({cx - a, cy - b});
      expected.insert({cx + a, cy - b});
    }
    EXPECT_EQ(changed(before), expected);
  }
}

TEST_F(RingRasteriser, RadiusZeroStoresOnlyTheCentre) {
  // The background is 7 and not 8, so the skip for pixels one below colour 9 cannot be the reason
  // the neighbours stay as they are.
  pc::video_memory().fill(7);
  const pc::FrameBuffer before = pc::video_memory();
  ring_draw_circle(cx, cy, 0, 9);
  EXPECT_EQ(changed(before), (std::set<std::pair<int, int>>{{cx, cy}}));
  EXPECT_EQ(pixel(cx, cy), 9);
}

TEST_F(RingRasteriser, ColourValuesStoreTheirLowByte) {
  ring_draw_circle(cx, cy, 0, 256);
  EXPECT_EQ(pixel(cx, cy), 0);
  ring_draw_circle(cx, cy, 0, 0x1F3);
  EXPECT_EQ(pixel(cx, cy), 0xF3);
}

TEST_F(RingRasteriser, RadiusOneOnABlankFramePaintsTheWhole3x3Block) {
  const pc::FrameBuffer before = pc::video_memory();
  ring_draw_circle(cx, cy, 1, 5);
  std::set<std::pair<int, int>> block;
  for (int y = cy - 1; y <= cy + 1; ++y)
    for (int x = cx - 1; x <= cx + 1; ++x) block.insert({x, y});
  EXPECT_EQ(changed(before), block);
}

TEST_F(RingRasteriser, RadiusTwoOnABlankFramePaintsTwentyPixelsAroundAnEmptyCentre) {
  const pc::FrameBuffer before = pc::video_memory();
  ring_draw_circle(cx, cy, 2, 5);
  const auto painted = changed(before);
  EXPECT_EQ(painted.size(), 20u);
  EXPECT_FALSE(painted.contains({cx, cy}));
  // The outline of radius 2 accounts for 12 of the 20 pixels and the fill for the 8 around the
  // centre. The middle row has 4 instead of 5 because the fill stops short of the centre itself.
  const int expected_rows[] = {3, 5, 4, 5, 3};
  for (int dy = -2; dy <= 2; ++dy) {
    int in_row = 0;
    for (auto [x, y] : painted) in_row += y == cy + dy;
    EXPECT_EQ(in_row, expected_rows[dy + 2]) << "row " << dy;
  }
}

// One less than colour 0 is -1, which no pixel can hold. The 0xFF background is what -1 becomes in
// a byte, so a comparison narrowed to a byte would skip the fill and fail here.
TEST_F(RingRasteriser, ColourZeroNeverSkipsAFill) {
  pc::video_memory().fill(0xFF);  // -1 as an index would never match anyway
  ring_draw_circle(cx, cy, 1, 0);
  for (int y = cy - 1; y <= cy + 1; ++y)
    for (int x = cx - 1; x <= cx + 1; ++x) EXPECT_EQ(pixel(x, y), 0) << x << "," << y;
}

TEST_F(RingRasteriser, ConcentricCirclesPaveADiscAndStayWithinTheirSquare) {
  constexpr int big = 16;
  const pc::FrameBuffer before = pc::video_memory();
  // The radii start at 0 so that smaller circles cover the holes larger ones leave, such as the
  // empty centre of radius 2.
  for (int r = 0; r <= big; ++r) ring_draw_circle(cx, cy, static_cast<std::int16_t>(r), 200);
  for (auto [x, y] : changed(before)) {
    EXPECT_LE(std::abs(x - cx), big);
    EXPECT_LE(std::abs(y - cy), big);
  }
  for (int y = cy - big; y <= cy + big; ++y) {
    for (int x = cx - big; x <= cx + big; ++x) {
      const double dx = x - cx, dy = y - cy;
      // The limit is 15.5 squared, 240.25. The point (15, 3) gives 234 and must be painted; (15,
      // 4) gives 241 and is not checked, since the rim is ragged.
      if (dx * dx + dy * dy <= (big - 0.5) * (big - 0.5)) {
        EXPECT_EQ(pixel(x, y), 200) << x << "," << y;
      }
    }
  }
}

TEST_F(RingRasteriser, CallsOutsideTheirContractDrawNothing) {
  const pc::FrameBuffer before = pc::video_memory();
  // This circle would fit on the screen, as 5 - 3 = 2, yet it is refused: the limit applies to the
  // centre and not to the pixels reached.
  ring_draw_circle(5, 100, 3, 9);    // centre too near the left edge
  ring_draw_circle(100, 190, 3, 9);  // too near the bottom
  ring_draw_circle(100, 100, 17, 9);
  ring_draw_circle(100, 100, -1, 9);
  ringdemo::ring_plot_quadrants(20, 0, 100, 100, 9);
  EXPECT_TRUE(changed(before).empty());
}

}  // namespace
