/*
 * Checks lines, runs, boxes and single points by collecting the pixels they change and comparing
 * them as sets of coordinates. Short cases list their pixels by hand; far and random lines are
 * compared with ideal_line, which works out each pixel directly instead of stepping an error term.
 * Drawing a line also rotates gr_state.line_style, so tests set the style anew or check the value
 * left behind. Since drawn() compares with a blank screen, loops clear video memory before each
 * case that uses it.
 */
#include "mode13/raster/lines.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "mode13/pc/video.hpp"
#include "mode13/raster/surface.hpp"
#include "raster_test_support.hpp"

namespace {

using namespace raster;
using raster_test::changed_points;
using raster_test::expect_fast_matches_slow;
using raster_test::fill_noise;
using raster_test::pixel;
using raster_test::Points;
using LinesTest = raster_test::RasterTest;

// Narrows without a check, so callers must pass values that fit in 16 bits.
std::int16_t i16(int v) { return static_cast<std::int16_t>(v); }

// What was drawn on a blank screen.
Points drawn() { return changed_points(pc::FrameBuffer{}); }

// Both ends are included and x1 must not exceed x2, or the result is empty. The library's gr_hline
// takes its ends in either order.
Points row(int x1, int x2, int y) {
  Points p;
  for (int x = x1; x <= x2; ++x) p.insert({x, y});
  return p;
}

Points column(int x, int y1, int y2) {
  Points p;
  for (int y = y1; y <= y2; ++y) p.insert({x, y});
  return p;
}

// A point found in both operands is kept once, so edges that share a corner can simply be added.
Points operator+(Points a, const Points& b) {
  a.insert(b.begin(), b.end());
  return a;
}

// The line in closed form: the k-th visited pixel lies k steps along the
// major axis and floor((k m + floor(M / 2)) / M) along the minor one,
// walking from the left end. Pixels that take a set style bit and fall in
// the window are the ones drawn.
Points ideal_line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                  std::uint16_t style, const ClipWindow& clip) {
  // A vertical line is not swapped, because its x values are equal. Its style therefore starts at
  // the first point given, whether that is the upper or the lower one.
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  // 64 bits are needed because k * minor can reach 65535 * 65535, about 4.29 billion, which is too
  // large for a 32-bit int.
  const std::int64_t dx = x2 - x1, dy = std::llabs(y2 - y1), y_step = y2 > y1 ? 1 : -1;
  const bool y_major = dy >= dx;
  const std::int64_t major = std::max(dx, dy), minor = std::min(dx, dy);
  Points points;
  for (std::int64_t k = 0; k <= major; ++k) {
    // For (0,0) to (5,2), major is 5 and minor 2, so side = (2k + 2) / 5 gives 0, 0, 1, 1, 2, 2
    // for k = 0 to 5. A single point has major 0 and must not reach the division.
    const std::int64_t side = major == 0 ? 0 : (k * minor + major / 2) / major;
    const std::int64_t x = x1 + (y_major ? side : k), y = y1 + y_step * (y_major ? k : side);
    // Bit 15 belongs to the first pixel, and the pattern repeats after 16. k also counts clipped
    // pixels, so clipping doesn't shift the dashes.
    const bool style_bit = (style >> (15 - k % 16)) & 1;
    if (style_bit && x >= clip.x_min && x < clip.x_end && y >= clip.y_min && y < clip.y_end) {
      points.insert({static_cast<int>(x), static_cast<int>(y)});
    }
  }
  return points;
}

TEST_F(LinesTest, LinePixelSets) {
  struct Case {
    int x1, y1, x2, y2;
    Points expected;
  };
  // The first two cases are one line given from either end, and both must give the same pixels.
  const Case cases[] = {
      {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      {5, 2, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      {0, 2, 5, 0, {{0, 2}, {1, 2}, {2, 1}, {3, 1}, {4, 0}, {5, 0}}},
      {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
      {0, 1, 4, 0, {{0, 1}, {1, 1}, {2, 0}, {3, 0}, {4, 0}}},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {7, 9, 7, 3, column(7, 3, 9)},
      {3, 7, 3, 7, {{3, 7}}},
      {319, 199, 0, 0, ideal_line(0, 0, 319, 199, 0xFFFF, {})},
  };
  for (const Case& c : cases) {
    pc::video_memory().fill(0);
    gr_state.color = 12;
    gr_line(i16(c.x1), i16(c.y1), i16(c.x2), i16(c.y2));
    EXPECT_EQ(drawn(), c.expected) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
  }
}

TEST_F(LinesTest, StyleRotatesOncePerVisitedPixelAndRunsOn) {
  struct Step {
    int x1, y1, x2, y2;
    Points expected;
    std::uint16_t style_after;
  };
  struct Case {
    std::uint16_t style;
    std::vector<Step> lines;
  };
  // In the 0xAAAA case five pixels rotate the style left by five to 0x5555. The next line starts
  // with that value, so its first pixel is skipped and its second drawn.
  const Case cases[] = {
      {0x7FFF, {{3, 7, 3, 7, {}, 0xFFFE}}},
      {0xFFFF, {{3, 7, 3, 7, {{3, 7}}, 0xFFFF}}},
      {0xAAAA, {{0, 0, 4, 0, {{0, 0}, {2, 0}, {4, 0}}, 0x5555}, {0, 1, 1, 1, {{1, 1}}, 0x5555}}},
      // Given right to left, the dash still starts at the left end.
      {0x8000, {{5, 2, 0, 0, {{0, 0}}, 0x0020}}},
      // A vertical line starts its style at the first point given.
      {0x8000, {{4, 9, 4, 0, {{4, 9}}, 0x0200}}},
      // Clipped pixels take their style bits too.
      {0xFFFF, {{-10, 5, 10, 5, row(0, 10, 5), 0xFFFF}}},
      {0x8001, {{-10, 5, 10, 5, {{5, 5}, {6, 5}}, 0x0030}}},
  };
  for (const Case& c : cases) {
    // Set once per case and not per step, because the second line has to continue with the style
    // the first one left.
    gr_state.line_style = c.style;
    for (const Step& s : c.lines) {
      pc::video_memory().fill(0);
      gr_state.color = 1;
      gr_line(i16(s.x1), i16(s.y1), i16(s.x2), i16(s.y2));
      EXPECT_EQ(drawn(), s.expected) << std::hex << c.style << " line from " << std::dec << s.x1;
      EXPECT_EQ(gr_state.line_style, s.style_after) << std::hex << c.style;
    }
  }
}

TEST_F(LinesTest, RunsAndRelativeLines) {
  struct Case {
    void (*draw)();
    Points expected;
  };
  // Runs include both ends and accept them in either order. The last two arguments of gr_line_rel
  // are an offset: (10,10) plus (3,-3) ends at (13,7).
  const Case cases[] = {
      {[] { gr_hline(0, 319, 50); }, row(0, 319, 50)},
      {[] { gr_hline(319, 0, 50); }, row(0, 319, 50)},
      {[] { gr_hline(0, 320, 50); }, row(0, 319, 50)},
      {[] { gr_hline(8, 8, 50); }, {{8, 50}}},
      {[] { gr_vline(3, 1, 10); }, column(3, 1, 10)},
      {[] { gr_vline(3, 10, 4); }, column(3, 4, 10)},
      {[] { gr_vline(3, 10, 10); }, {{3, 10}}},
      {[] { gr_line_rel(10, 10, 0, 0); }, {{10, 10}}},
      {[] { gr_line_rel(10, 10, 3, -3); }, {{10, 10}, {11, 9}, {12, 8}, {13, 7}}},
  };
  for (const Case& c : cases) {
    pc::video_memory().fill(0);
    gr_state.color = 1;
    c.draw();
    EXPECT_EQ(drawn(), c.expected) << c.expected.size() << " pixels expected";
  }
}

TEST_F(LinesTest, SlowPathFlagMarksStyledOrReachingLines) {
  struct Case {
    std::uint16_t style;
    int x1, x2;
    std::int16_t slow_path;
  };
  // A solid run inside the window keeps the fast path; column 320 is outside.
  for (const Case c : {Case{0xFFFF, 0, 319, 0},
                       {0xFFFF, 319, 0, 0},
                       {0xFFFF, 0, 320, 1},
                       {0xFFFF, -1, 319, 1},
                       {0xF0F0, 0, 319, 1}}) {
    // Every case sets its own style, since the calls before it may have turned the old one.
    gr_state.line_style = c.style;
    gr_hline(i16(c.x1), i16(c.x2), 50);
    EXPECT_EQ(gr_state.slow_path, c.slow_path) << c.x1 << ".." << c.x2;
  }
}

TEST_F(LinesTest, PlotHonoursTheHalfOpenWindowAndTheWriteMode) {
  gr_set_clip(10, 20, 30, 40);
  gr_state.color = 0xF0;
  // The first two points are opposite corners just inside the window. Each of the other four lies
  // one step beyond a different side.
  for (auto [x, y] : {std::pair{10, 20}, {29, 39}, {30, 25}, {25, 40}, {9, 25}, {25, 19}}) {
    gr_plot(i16(x), i16(y));
  }
  EXPECT_EQ(drawn(), (Points{{10, 20}, {29, 39}}));

  gr_state.write_mode = Xor;
  gr_state.color_mask = 0x000F;
  gr_state.color = 0x3C;
  pixel(15, 25) = 0x55;
  gr_plot(15, 25);
  // The mask cuts the colour 0x3C to 0x0C, so the pixel becomes 0x55 ^ 0x0C = 0x59 and its high
  // four bits stay as they were.
  EXPECT_EQ(pixel(15, 25), 0x55 ^ 0x0C);

  // Outside the window not even the derived fields are computed.
  gr_state.inv_mask = 0x1234;
  gr_plot(5, 5);
  EXPECT_EQ(gr_state.inv_mask, 0x1234);
}

TEST_F(LinesTest, EmptyWindowDrawsNothing) {
  // With x_min equal to x_end no column is inside, so column 50 itself is outside too.
  gr_set_clip(50, 10, 50, 100);
  gr_state.color = 1;
  gr_plot(50, 50);
  gr_line(0, 0, 319, 199);
  gr_hline(0, 319, 50);
  gr_box(0, 0, 320, 200);
  EXPECT_TRUE(drawn().empty());
}

TEST_F(LinesTest, BoxOutlines) {
  struct Case {
    int x1, y1, x2, y2;
    bool relative;
    Points expected;
  };
  // The columns leave out rows 0 and 9, which the two row calls already cover.
  const Points ten = row(0, 9, 0) + row(0, 9, 9) + column(0, 1, 8) + column(9, 1, 8);
  // Boxes are half open, unlike lines: corners 0 and 10 cover 0 to 9, and equal coordinates on
  // either axis give nothing. Corners may come in any order, so (10,10) with offset (-4,-3) covers
  // columns 6 to 9 and rows 7 to 9. Clipping removes edges outside the window and does not redraw
  // them along its border.
  const Case cases[] = {
      {0, 0, 1, 1, false, {{0, 0}}},
      {0, 0, 4, 1, false, row(0, 3, 0)},
      {0, 0, 4, 2, false, row(0, 3, 0) + row(0, 3, 1)},
      {0, 0, 4, 3, false, row(0, 3, 0) + row(0, 3, 2) + Points{{0, 1}, {3, 1}}},
      {5, 5, 5, 9, false, {}},
      {5, 5, 9, 5, false, {}},
      {0, 0, 10, 10, false, ten},
      {10, 10, 0, 0, false, ten},
      {10, 10, -4, -3, true, row(6, 9, 7) + row(6, 9, 9) + Points{{6, 8}, {9, 8}}},
      {-5, -5, 10, 10, false, row(0, 9, 9) + column(9, 0, 8)},  // clipped by each edge
  };
  for (const Case& c : cases) {
    pc::video_memory().fill(0);
    gr_state.color = 1;
    if (c.relative) {
      gr_box_rel(i16(c.x1), i16(c.y1), i16(c.x2), i16(c.y2));
    } else {
      gr_box(i16(c.x1), i16(c.y1), i16(c.x2), i16(c.y2));
    }
    EXPECT_EQ(drawn(), c.expected) << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
  }
}

TEST_F(LinesTest, XorBoxTogglesEachOutlinePixelOnce) {
  gr_state.write_mode = Xor;
  gr_state.color = 0xFF;
  gr_box(20, 30, 27, 40);
  EXPECT_EQ(drawn(), row(20, 26, 30) + row(20, 26, 39) + column(20, 31, 38) + column(26, 31, 38));
  // A corner drawn by two edges would be toggled twice and return to 0, so each outline pixel must
  // be written just once.
  for (const auto& [x, y] : drawn()) EXPECT_EQ(pixel(x, y), 0xFF);
}

// End points anywhere in the 16-bit range, including 65,535 apart: the
// pixels inside the window are those of the ideal line, and the style has
// turned once per visited pixel.
TEST_F(LinesTest, FarEndPointsGiveTheIdealLine) {
  struct Case {
    int x1, y1, x2, y2;
  };
  // The extreme diagonal visits 65,536 pixels, a multiple of 16, so its style must come back
  // unchanged.
  std::vector<Case> cases{{-32768, -32768, 32767, 32767}, {-32768, 100, 32767, 100},
                          {160, -32768, 160, 32767},      {32767, -32768, -32768, 32767},
                          {-32768, 0, 32767, 199},        {-20000, 150, 30000, -100}};
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> any(-32768, 32767);
  // The seed is fixed, so a failing line turns up again on the next run with the same standard
  // library.
  for (int i = 0; i < 40; ++i) cases.push_back({any(rng), any(rng), any(rng), any(rng)});
  for (std::uint16_t style : {0xFFFF, 0xF0F3}) {
    for (const Case& c : cases) {
      pc::video_memory().fill(0);
      gr_state.color = 1;
      gr_state.line_style = style;
      gr_line(i16(c.x1), i16(c.y1), i16(c.x2), i16(c.y2));
      ASSERT_EQ(drawn(), ideal_line(c.x1, c.y1, c.x2, c.y2, style, {}))
          << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
      const auto visited =
          static_cast<unsigned>(std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1)) + 1);
      const auto turns = visited % 16;
      // A rotation to the left; the cast drops the bits pushed above bit 15. 0xF0F3 turned by 4
      // becomes 0x0F3F.
      const auto expected_style = static_cast<std::uint16_t>(
          turns == 0 ? style : (style << turns) | (style >> (16 - turns)));
      EXPECT_EQ(gr_state.line_style, expected_style);
    }
  }
  // The relative forms reach the true far end, not a wrapped one.
  gr_state.line_style = 0xFFFF;
  pc::video_memory().fill(0);
  // The far end is 300 + 32767 = 33067, beyond the 16-bit range. Wrapped to -32469, the line would
  // run left instead of right.
  gr_line_rel(300, 10, 32767, 0);
  EXPECT_EQ(drawn(), row(300, 319, 10));
  pc::video_memory().fill(0);
  gr_box_rel(-32768, -32768, 32767, 32767);  // far corner (-1, -1): off the screen
  EXPECT_TRUE(drawn().empty());
}

TEST_F(LinesTest, RandomLinesMatchTheIdealLineOnBothPaths) {
  std::mt19937 rng(11);
  auto in = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 1500; ++round) {
    fill_noise(static_cast<std::uint32_t>(round));
    if (round % 3 == 0) {
      // These ranges leave a window of at least 50 columns by 60 rows, so the draws below never
      // get an empty range.
      gr_set_clip(i16(in(0, 100)), i16(in(0, 60)), i16(in(150, 320)), i16(in(120, 200)));
    } else {
      gr_set_clip(0, 0, 320, 200);
    }
    const ClipWindow& w = gr_state.clip;
    // Mostly lines inside the window (the fast path), some reaching outside.
    const bool inside = round % 4 != 0;
    const int x1 = inside ? in(w.x_min, w.x_end - 1) : in(-400, 700);
    const int y1 = inside ? in(w.y_min, w.y_end - 1) : in(-300, 500);
    const int x2 = inside ? in(w.x_min, w.x_end - 1) : in(-400, 700);
    const int y2 = inside ? in(w.y_min, w.y_end - 1) : in(-300, 500);
    gr_state.color = i16(in(0, 255));
    gr_state.line_style = round % 5 == 0 ? static_cast<std::uint16_t>(in(0, 0xFFFF)) : 0xFFFF;
    // Saved now because gr_line rotates the style, and the ideal line needs the value it started
    // with.
    const std::uint16_t style = gr_state.line_style;

    const pc::FrameBuffer before = pc::video_memory();
    expect_fast_matches_slow([&] { gr_line(i16(x1), i16(y1), i16(x2), i16(y2)); });
    Points expected = ideal_line(x1, y1, x2, y2, style, w);
    // A pixel that already held the colour shows no change.
    std::erase_if(expected, [&](const raster_test::Point& p) {
      return before[static_cast<std::size_t>((199 - p.second) * 320 + p.first)] ==
             static_cast<std::uint8_t>(gr_state.color);
    });
    ASSERT_EQ(changed_points(before), expected)
        << "round " << round << ": " << x1 << "," << y1 << " to " << x2 << "," << y2;
  }
}

TEST_F(LinesTest, WriteModesGiveTheSamePixelsOnEveryFigure) {
  for (std::int16_t mode : {Replace, And, Or, Xor}) {
    fill_noise(static_cast<std::uint32_t>(mode));
    gr_state.write_mode = mode;
    gr_state.color = 0x96;
    // Only the two paths are compared, over the same noise. The runs end exactly on columns 0 and
    // 319 and rows 0 and 199, the last ones inside the screen.
    expect_fast_matches_slow([] {
      gr_line(3, 4, 300, 190);
      gr_hline(0, 319, 100);
      gr_vline(160, 0, 199);
      gr_box(10, 10, 100, 50);
    });
  }
}

}  // namespace
