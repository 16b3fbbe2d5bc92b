/*
 * Checks scaled text against two references: the raster library's own text at scale 1, and at
 * larger scales the scale 1 drawing with each pixel blown up to a square. Clip windows and
 * positions over the edges are part of both comparisons. The last test fixes the width formula and
 * the input that draws nothing.
 */
#include "mode13/raster/draw/scaled_text.hpp"

#include <gtest/gtest.h>

#include "draw_test_support.hpp"
#include "mode13/raster/text.hpp"

namespace {

using namespace draw_test;
using ScaledTextTest = DrawTest;

constexpr std::string_view sample = "Ag 0;~";

TEST_F(ScaledTextTest, ScaleOneIsTheRasterLibrarysText) {
  for (const std::int16_t font : {raster::font_6x8, raster::font_4x5}) {
    for (const raster::ClipWindow clip : clip_windows) {
      for (const auto& [x, y] : {std::pair{0, 0}, {97, 95}, {-9, 196}, {300, -3}}) {
        raster_test::fill_noise(9);
        raster::gr_state.clip = clip;
        raster::gr_state.color = 0x3C;
        raster::gr_state.write_mode = raster::Xor;
        const pc::FrameBuffer before = pc::video_memory();
        draw::draw_scaled_string(x, y, sample, font, 1);
        const pc::FrameBuffer ours = pc::video_memory();
        // Both drawings must start from the same noise, because Xor makes the result depend on
        // what was there.
        pc::video_memory() = before;
        raster::gr_draw_string(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), sample,
                               font);
        EXPECT_TRUE(ours == pc::video_memory()) << font << " at " << x << "," << y;
      }
    }
  }
}

TEST_F(ScaledTextTest, EachPixelBecomesASquare) {
  for (const int scale : {2, 3, 7}) {
    for (const raster::ClipWindow clip : clip_windows) {
      raster::gr_state.clip = {0, 320, 0, 200};
      const Points small = drawn_once([] { draw::draw_scaled_string(0, 0, sample, 0, 1); });
      raster::gr_state.clip = clip;
      const int x = 20 - 9 * scale, y = 100 - 4 * scale;  // across the left and bottom edges
      const Points expected = in_window([&](int px, int py) {
        // Maps a screen pixel back to its font pixel: at scale 3, x is -7, so px 0 gives 7 / 3 =
        // column 2. The sign tests come first because -1 / 3 is 0 and would wrongly hit column 0.
        const int sx = px - x, sy = py - y;
        return sx >= 0 && sy >= 0 && small.count({sx / scale, sy / scale}) != 0;
      });
      EXPECT_EQ(drawn_once([&] { draw::draw_scaled_string(x, y, sample, 0, scale); }), expected)
          << scale << " clip " << clip.x_min;
    }
  }
}

TEST_F(ScaledTextTest, WidthsAndWhatDrawsNothing) {
  EXPECT_EQ(draw::scaled_string_width("abc", raster::font_6x8, 3), 3 * (18 - 1));
  EXPECT_EQ(draw::scaled_string_width("", raster::font_4x5, 2), -2);
  // The text ends at the NUL: two characters of 4 less the last gap give 7, where all four would
  // give 15.
  EXPECT_EQ(draw::scaled_string_width(std::string_view("ab\0c", 4), raster::font_4x5, 1), 7);
  EXPECT_TRUE(drawn_once([] { draw::draw_scaled_string(10, 10, "abc", 0, 0); }).empty());
  EXPECT_TRUE(drawn_once([] { draw::draw_scaled_char(10, 10, 31, 0, 4); }).empty());
  EXPECT_TRUE(drawn_once([] { draw::draw_scaled_char(10, 10, 128, 0, 4); }).empty());
  // A scale far beyond the screen costs only the rows it shows.
  const Points huge = drawn_once([] { draw::draw_scaled_char(-100, -100, '#', 0, 2147483647); });
  // One font pixel is larger than the screen, so the screen is all set or all clear.
  EXPECT_TRUE(huge.empty() || huge.size() == 64000u);
}

}  // namespace
