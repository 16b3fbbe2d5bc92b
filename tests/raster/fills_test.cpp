/*
 * Tests solid and patterned rectangle fills against sets of points worked out independently here.
 * Most tests clear or fill video memory, set colour, window, pattern or write mode in the shared
 * gr_state, draw, and compare the pixels that changed with area, which lists a half-open rectangle
 * and can filter it by a pattern rule. Others draw through expect_fast_matches_slow to hold the
 * two drawing paths to the same result. Rows count upwards from the bottom of the display, unlike
 * the order in video memory.
 */
#include "mode13/raster/fills.hpp"

#include <gtest/gtest.h>

#include <array>
#include <random>

#include "mode13/pc/video.hpp"
#include "mode13/raster/surface.hpp"
#include "raster_test_support.hpp"

namespace {

using namespace raster;
using raster_test::changed_points;
using raster_test::expect_fast_matches_slow;
using raster_test::fill_noise;
using raster_test::Points;
using FillsTest = raster_test::RasterTest;

// Brings the tests' int coordinates to the 16 bits the fills take; the values used here fit.
std::int16_t i16(int v) { return static_cast<std::int16_t>(v); }

// Compares with an all-zero frame, so it is only right when memory was cleared before drawing and
// the colour is not 0.
Points drawn() { return changed_points(pc::FrameBuffer{}); }

// Columns x1..x2-1 of rows y1..y2-1 that pass `keep`.
template <class Keep>
Points area(int x1, int y1, int x2, int y2, Keep keep) {
  // Limits that meet or cross leave the set empty, so callers can pass clipped corners without
  // checking them.
  Points p;
  for (int y = y1; y < y2; ++y) {
    for (int x = x1; x < x2; ++x) {
      if (keep(x, y)) p.insert({x, y});
    }
  }
  return p;
}

Points area(int x1, int y1, int x2, int y2) {
  return area(x1, y1, x2, y2, [](int, int) { return true; });
}

// The screen-anchored pattern rule, from the pattern bytes.
bool pattern_bit(const std::array<std::uint8_t, 8>& pattern, int x, int y) {
  // Byte 0 belongs to rows where y mod 8 is 6, and the bytes run downwards on the display from
  // there. For y = 7, (6 - 7) & 7 is 7, so byte 7 is used. Within a byte the highest bit is the
  // leftmost pixel.
  return (pattern[static_cast<std::size_t>((6 - y) & 7)] >> (7 - (x & 7))) & 1;
}

TEST_F(FillsTest, RectanglesAreHalfOpenAndClampedToTheWindow) {
  struct Case {
    int x1, y1, x2, y2;
    bool relative;
    Points expected;
  };
  const Points screen = area(0, 0, 320, 200);
  // In the relative cases x2 and y2 are distances from the first corner: 10, 10 with -3, 2 spans x
  // 7 to 9 and y 10 to 11. The far corner must be added in more than 16 bits. 32767 + 32767 would
  // wrap to -2, and the rectangle would then cover the whole screen instead of missing it.
  const Case cases[] = {
      {0, 180, 320, 183, false, area(0, 180, 320, 183)},  // 960 pixels
      {0, 183, 320, 200, false, area(0, 183, 320, 200)},  // 5,440 pixels
      {320, 200, 0, 0, false, screen},
      {-100, -100, 1000, 1000, false, screen},
      {-32768, -32768, 32767, 32767, false, screen},
      {5, 5, 5, 50, false, {}},
      {5, 5, 50, 5, false, {}},
      {400, 10, 500, 20, false, {}},
      {10, 10, 11, 11, false, {{10, 10}}},
      {10, 10, -3, 2, true, area(7, 10, 10, 12)},
      {10, 10, 0, 5, true, {}},
      {32767, 32767, 32767, 32767, true, {}},    // far corner beyond 16 bits
      {-32768, -32768, 32767, 32767, true, {}},  // far corner (-1, -1)
      {-100, -100, 32767, 32767, true, screen},
  };
  for (const Case& c : cases) {
    // Each case needs a blank screen, or pixels from the case before would count as drawn.
    pc::video_memory().fill(0);
    gr_state.color = 1;
    if (c.relative) {
      gr_fill_rect_rel(i16(c.x1), i16(c.y1), i16(c.x2), i16(c.y2));
    } else {
      gr_fill_rect(i16(c.x1), i16(c.y1), i16(c.x2), i16(c.y2));
    }
    EXPECT_EQ(drawn(), c.expected) << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
  }
  EXPECT_EQ(area(0, 180, 320, 183).size(), 960u);
}

TEST_F(FillsTest, WindowLimitsBothFills) {
  gr_set_clip(50, 60, 100, 120);
  gr_state.color = 1;
  gr_fill_rect(0, 0, 320, 200);
  EXPECT_EQ(drawn(), area(50, 60, 100, 120));
  pc::video_memory().fill(0);
  gr_pattern_rect(70, 70, 200, 90);
  // The window cuts the right side from 200 to 100, and the checkerboard keeps its place on the
  // screen whatever the corner of the fill.
  EXPECT_EQ(drawn(), area(70, 70, 100, 90, [](int x, int y) { return (x + y) % 2 == 0; }));

  // A window assigned directly, inverted or reaching off the screen, still
  // keeps every pixel on the screen.
  for (const ClipWindow w : {ClipWindow{100, 50, 0, 200}, ClipWindow{-50, 1000, -9, 900}}) {
    pc::video_memory().fill(0);
    // Assigning the window skips gr_set_clip, so the fills themselves have to hold it to the
    // screen.
    gr_state.clip = w;
    gr_fill_rect(-200, -200, 600, 600);
    gr_pattern_rect(-200, -200, 600, 600);
    // The inverted window draws nothing and the oversized one gives all 320 * 200 pixels. The
    // pattern fill uses the same colour over the solid one, so it adds nothing to the count.
    EXPECT_EQ(drawn().size(), w.x_min < w.x_end ? 64000u : 0u);
  }
}

TEST_F(FillsTest, PatternIsAnchoredToTheScreen) {
  struct Case {
    std::array<std::uint8_t, 8> pattern;
    bool (*expected)(int x, int y);
  };
  // With AAh in byte 0, the pixel at x = 0, y = 6 is set, which fits the rule that x + y is even.
  const Case cases[] = {
      {{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55},
       [](int x, int y) { return (x + y) % 2 == 0; }},
      {{0x80, 0, 0, 0, 0, 0, 0, 0}, [](int x, int y) { return x % 8 == 0 && y % 8 == 6; }},
      // Byte 7 serves the top line of the display.
      {{0, 0, 0, 0, 0, 0, 0, 0x01}, [](int x, int y) { return x % 8 == 7 && y % 8 == 7; }},
  };
  for (const Case& c : cases) {
    pc::video_memory().fill(0);
    gr_set_pattern(c.pattern);
    gr_state.color = 1;
    gr_pattern_rect(0, 0, 320, 200);
    EXPECT_EQ(drawn(), area(0, 0, 320, 200, c.expected));
  }
}

TEST_F(FillsTest, AdjacentPatternFillsJoinWithoutSeam) {
  const std::array<std::uint8_t, 8> pattern{0x81, 0x3C, 0x0F, 0xF0, 0x12, 0x48, 0xFF, 0x01};
  gr_set_pattern(pattern);
  gr_state.color = 1;
  // The unsplit fill is the reference that every split pair below must reproduce.
  gr_pattern_rect(0, 0, 40, 20);
  const Points whole = drawn();
  EXPECT_EQ(whole, area(0, 0, 40, 20, [&](int x, int y) { return pattern_bit(pattern, x, y); }));

  std::mt19937 rng(3);
  for (int i = 0; i < 50; ++i) {
    // Splits run from 1 to 39 and from 1 to 19, so neither part is ever empty.
    const int split_x = static_cast<int>(rng() % 39) + 1,
              split_y = static_cast<int>(rng() % 19) + 1;
    pc::video_memory().fill(0);
    gr_pattern_rect(0, 0, i16(split_x), 20);
    gr_pattern_rect(i16(split_x), 0, 40, 20);
    ASSERT_EQ(drawn(), whole) << "split at x " << split_x;
    pc::video_memory().fill(0);
    gr_pattern_rect(40, 20, 0, i16(split_y));  // corners given the other way round
    // Starting from 0, 0, the distances equal the far corner, so this fills the lower part, up to
    // the split.
    gr_pattern_rect_rel(0, 0, 40, i16(split_y));
    ASSERT_EQ(drawn(), whole) << "split at y " << split_y;
  }
}

TEST_F(FillsTest, XorFillTwiceRestoresTheScreen) {
  fill_noise(4);
  const pc::FrameBuffer before = pc::video_memory();
  gr_state.write_mode = Xor;
  gr_state.color = 0x6B;
  // The two fills overlap, but the order does not matter: after both passes each pixel has been
  // combined with the same values an even number of times, which cancels out.
  for (int pass = 0; pass < 2; ++pass) {
    gr_fill_rect(-5, 17, 200, 133);
    gr_pattern_rect(33, 8, 301, 177);
  }
  EXPECT_TRUE(pc::video_memory() == before);
}

TEST_F(FillsTest, RandomFillsAgreeOnBothPathsAndWithThePatternRule) {
  std::mt19937 rng(21);
  auto in = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 200; ++round) {
    fill_noise(static_cast<std::uint32_t>(round));
    gr_set_clip(i16(in(0, 120)), i16(in(0, 80)), i16(in(100, 320)), i16(in(60, 200)));
    // Every third round opens the window to the whole screen, so that fills are also cut by the
    // screen's own edges.
    if (round % 3 == 0) gr_set_clip(0, 0, 320, 200);
    std::array<std::uint8_t, 8> pattern;
    for (auto& b : pattern) b = static_cast<std::uint8_t>(rng());
    gr_set_pattern(pattern);
    gr_state.color = i16(in(0, 255));
    const int x1 = in(-40, 360), y1 = in(-40, 240), x2 = in(-40, 360), y2 = in(-40, 240);
    // Taken before the fill, since the expected set depends on what each pixel held.
    const pc::FrameBuffer before = pc::video_memory();
    // Even rounds draw solid fills and odd rounds patterned ones; the expected set below uses the
    // same test.
    if (round % 2 == 0) {
      expect_fast_matches_slow([&] { gr_fill_rect(i16(x1), i16(y1), i16(x2), i16(y2)); });
    } else {
      expect_fast_matches_slow([&] { gr_pattern_rect(i16(x1), i16(y1), i16(x2), i16(y2)); });
    }
    const ClipWindow& w = gr_state.clip;
    // The corners may come in either order, so they are sorted before being cut to the window. The
    // larger lower limit and the smaller upper limit give the overlap.
    const Points expected =
        area(std::max<int>(std::min(x1, x2), w.x_min), std::max<int>(std::min(y1, y2), w.y_min),
             std::min<int>(std::max(x1, x2), w.x_end), std::min<int>(std::max(y1, y2), w.y_end),
             [&](int x, int y) {
               // Video memory starts with the top row, so y = 199 begins at index 0 and y = 0 at
               // 63680.
               const auto i = static_cast<std::size_t>((199 - y) * 320 + x);
               const bool drawn_here = round % 2 == 0 || pattern_bit(pattern, x, y);
               // A noise pixel that already had the fill colour does not show as changed, so it is
               // left out.
               return drawn_here && before[i] != static_cast<std::uint8_t>(gr_state.color);
             });
    ASSERT_EQ(changed_points(before), expected) << "round " << round;
  }
}

TEST_F(FillsTest, WriteModesAndMasksAgreeOnBothPaths) {
  for (std::int16_t mode : {0, 1, 2, 3, 7}) {
    for (std::int16_t mask : {0x00FF, 0x0033}) {
      // The sum differs for each pair of mode and mask, so each pair starts from its own noise.
      fill_noise(static_cast<std::uint32_t>(mode + mask));
      gr_state.write_mode = mode;
      gr_state.color_mask = mask;
      gr_state.color = 0xA5;
      // This only holds the two paths to each other. The smaller rectangles start and end at
      // columns that are not all multiples of 8, and they land on pixels the first fill has
      // already changed.
      expect_fast_matches_slow([] {
        gr_fill_rect(0, 0, 320, 200);
        gr_fill_rect(17, 9, 250, 101);
        gr_pattern_rect(3, 5, 300, 190);
      });
    }
  }
}

}  // namespace
