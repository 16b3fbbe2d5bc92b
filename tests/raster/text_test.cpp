/*
 * Checks text drawing in the two bitmap fonts: widths, glyph bits, centring, clipping, write modes
 * and coordinates far off the screen. Most tests work on sets of points: drawn_by runs a drawing
 * on a blank screen and returns the pixels it changed, and the expected set comes from the font
 * tables or from single characters, shifted or filtered. Tests of how text combines with existing
 * pixels fill the screen with noise and compare frame buffers instead. A test sets a nonzero
 * gr_state.color before it relies on drawn_by, since colour 0 would change nothing on a blank
 * screen.
 */
#include "mode13/raster/text.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "mode13/pc/video.hpp"
#include "mode13/raster/surface.hpp"
#include "raster_test_support.hpp"

namespace {

using namespace raster;
using raster_test::changed_points;
using raster_test::Point;
using raster_test::Points;
using TextTest = raster_test::RasterTest;

// The points a drawing sets on a blank screen (it is then cleared again).
template <class Draw>
Points drawn_by(Draw draw) {
  // gr_clear ignores the clip window and the write mode, so the screen is really blank even after
  // a test has narrowed the window.
  gr_clear(0);
  const pc::FrameBuffer before = pc::video_memory();
  draw();
  Points points = changed_points(before);
  gr_clear(0);
  return points;
}

// Nothing is cut at the screen edge here, so results may hold points past column 319; a caller
// that expects clipping filters them itself.
Points shifted(const Points& points, int dx, int dy) {
  Points out;
  for (const auto& [x, y] : points) out.insert({x + dx, y + dy});
  return out;
}

// The limits start inverted so that the first point replaces all four. An empty set leaves x_min
// at 1000 and x_max at -1000.
struct Bounds {
  int x_min = 1000, x_max = -1000, y_min = 1000, y_max = -1000;
};

Bounds bounds_of(const Points& points) {
  Bounds b;
  for (const auto& [x, y] : points) {
    b.x_min = std::min(b.x_min, x);
    b.x_max = std::max(b.x_max, x);
    b.y_min = std::min(b.y_min, y);
    b.y_max = std::max(b.y_max, y);
  }
  return b;
}

TEST_F(TextTest, WidthCountsCellsWithoutTheLastBlankColumn) {
  struct Case {
    std::string_view text;
    std::int16_t font;
    std::int16_t width;
  };
  // The width is cells * cell width - 1, with cells 6 or 4 pixels wide: "AB" gives 2 * 6 - 1 = 11
  // or 2 * 4 - 1 = 7, and an empty text gives -1, not 0.
  const Case cases[] = {
      {"", font_6x8, -1},
      {"A", font_6x8, 5},
      {"AB", font_6x8, 11},
      {"", font_4x5, -1},
      {"A", font_4x5, 3},
      {"AB", font_4x5, 7},
      {"A\tB", font_6x8, 17},                         // a control code takes a cell too
      {std::string_view("AB\0CD", 5), font_6x8, 11},  // the text ends at a zero byte
      {"AB", 7, 7},                                   // any font number but 0 is the small font
      {"AB", -1, 7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gr_string_width(c.text, c.font), c.width) << '"' << c.text << "\" font " << c.font;
  }
}

TEST_F(TextTest, WidthOfAVeryLongTextWrapsAsSixteenBits) {
  const std::string long_text(6000, 'x');  // 36,000 - 1 pixels
  // 6000 * 6 - 1 = 35999 does not fit in sixteen signed bits and comes back as -29537.
  EXPECT_EQ(gr_string_width(long_text, font_6x8), static_cast<std::int16_t>(35999 - 65536));
}

// Every glyph of both fonts lands with its row 0 at the top of the cell and
// bit 7 in the cell's left column, exactly as the table holds it.
TEST_F(TextTest, EveryGlyphIsDrawnAsItsTableBits) {
  struct FontCase {
    std::int16_t number;
    const std::uint8_t* table;
    int height;
  };
  const FontCase fonts[] = {{font_6x8, gr_font_6x8.data(), 8}, {font_4x5, gr_font_4x5.data(), 5}};
  const int x = 100, y = 50;
  gr_state.color = 7;
  for (const FontCase& font : fonts) {
    for (int code = 32; code < 128; ++code) {
      Points expected;
      for (int row = 0; row < font.height; ++row) {
        // The tables start at code 32 and hold one byte per row, so 'A' (65) in the large font
        // starts at byte (65 - 32) * 8 = 264.
        const std::uint8_t bits = font.table[(code - 32) * font.height + row];
        // All eight bits are looked at although the cells are 6 or 4 pixels wide, so a bit set
        // beyond the cell would be expected on the screen too.
        for (int column = 0; column < 8; ++column) {
          if (bits & (0x80 >> column)) expected.insert({x + column, y + font.height - 1 - row});
        }
      }
      const Points drawn =
          drawn_by([&] { gr_draw_char(x, y, static_cast<std::int16_t>(code), font.number); });
      EXPECT_EQ(drawn, expected) << "code " << code << " font " << font.number;
    }
  }
}

TEST_F(TextTest, GlyphsAreDistinctAndOnlyTheSpaceIsEmpty) {
  gr_state.color = 7;
  for (const std::int16_t font : {font_6x8, font_4x5}) {
    std::set<Points> seen;
    for (int code = 32; code < 128; ++code) {
      const Points drawn =
          drawn_by([&] { gr_draw_char(0, 0, static_cast<std::int16_t>(code), font); });
      EXPECT_EQ(drawn.empty(), code == ' ') << "code " << code << " font " << font;
      // insert reports false when an equal set of points is already there, which means two codes
      // share a shape.
      EXPECT_TRUE(seen.insert(drawn).second)
          << "code " << code << " repeats a glyph, font " << font;
    }
  }
}

TEST_F(TextTest, CodesOutsideTheFontsDrawNothing) {
  // On noise, unlike on a blank screen, a call that merely cleared its cell would show as a
  // change.
  raster_test::fill_noise(5);
  const pc::FrameBuffer before = pc::video_memory();
  gr_state.color = 7;
  // 31 and 128 lie just outside the range 32 to 127. The negative codes and those from 256 up
  // would reach outside the tables if they were used as an index or cut to a byte.
  for (const std::int16_t code : {31, 0, -1, -200, 128, 200, 255, 256, 32767}) {
    for (const std::int16_t font : {font_6x8, font_4x5}) gr_draw_char(50, 50, code, font);
  }
  gr_draw_char(50, 50, ' ', font_6x8);
  EXPECT_TRUE(pc::video_memory() == before);
}

TEST_F(TextTest, ControlAndHighCodesLeaveAnEmptyCell) {
  gr_state.color = 3;
  const Points a = drawn_by([] { gr_draw_char(10, 20, 'A', font_6x8); });
  const Points b = drawn_by([] { gr_draw_char(10, 20, 'B', font_6x8); });
  Points expected = a;
  // The skipped code still takes a cell, so B moves by two cells, 2 * 6 = 12 pixels.
  expected.merge(shifted(b, 12, 0));
  // The literals are split after the escape because B is a hex digit and would otherwise be read
  // as part of \x80 or \xff.
  for (const std::string_view text : {"A\tB", "A\nB",
                                      "A\x80"
                                      "B",
                                      "A\xff"
                                      "B"}) {
    EXPECT_EQ(drawn_by([&] { gr_draw_string(10, 20, text, font_6x8); }), expected)
        << "byte " << static_cast<int>(static_cast<unsigned char>(text[1]));
  }
  // The small font's cells are four wide.
  const Points small_a = drawn_by([] { gr_draw_char(10, 20, 'A', font_4x5); });
  const Points small_b = drawn_by([] { gr_draw_char(10, 20, 'B', font_4x5); });
  Points small_expected = small_a;
  small_expected.merge(shifted(small_b, 8, 0));
  EXPECT_EQ(drawn_by([] { gr_draw_string(10, 20, "A\tB", font_4x5); }), small_expected);
}

TEST_F(TextTest, StringEndsAtItsFirstZeroByte) {
  gr_state.color = 3;
  // The explicit length 5 carries C and D past the zero byte; built from the bare literal, the
  // view would already end at B.
  EXPECT_EQ(drawn_by([] { gr_draw_string(10, 20, std::string_view("AB\0CD", 5), font_6x8); }),
            drawn_by([] { gr_draw_string(10, 20, "AB", font_6x8); }));
}

// The left edge is x - w / 2 and the bottom y - height / 2, in whole numbers: 160 - 5 / 2 = 158
// and 100 - 8 / 2 = 96 for the large font, 160 - 3 / 2 = 159 and 100 - 5 / 2 = 98 for the small
// one.
TEST_F(TextTest, CentredTextSitsOnThePoint) {
  gr_state.color = 3;
  // Large font: cell 158..163 x 96..103; the strokes of A fill 158..162 x 98..103.
  const Bounds large = bounds_of(drawn_by([] { gr_draw_string_centred(160, 100, "A", font_6x8); }));
  EXPECT_EQ(large.x_min, 158);
  EXPECT_EQ(large.x_max, 162);
  EXPECT_EQ(large.y_min, 98);
  EXPECT_EQ(large.y_max, 103);
  EXPECT_EQ(drawn_by([] { gr_draw_string_centred(160, 100, "A", font_6x8); }),
            drawn_by([] { gr_draw_char(158, 96, 'A', font_6x8); }));
  // Small font: w = 3, so the cell starts at 159 and covers rows 98..102.
  EXPECT_EQ(drawn_by([] { gr_draw_string_centred(160, 100, "A", font_4x5); }),
            drawn_by([] { gr_draw_char(159, 98, 'A', font_4x5); }));
  // Two letters: w = 11, left = 160 - 5; the measured extent 155..165 centres on 160.
  EXPECT_EQ(drawn_by([] { gr_draw_string_centred(160, 100, "HH", font_6x8); }),
            drawn_by([] { gr_draw_string(155, 96, "HH", font_6x8); }));
}

TEST_F(TextTest, TextIsCutAtTheClipWindowPixelByPixel) {
  gr_state.color = 9;
  // The uncut reference has to be drawn before the window is narrowed.
  const Points whole = drawn_by([] { gr_draw_string(90, 40, "HHHHH", font_6x8); });
  gr_set_clip(0, 0, 104, 45);  // cuts the third H inside and the tops of all
  Points inside;
  for (const Point& p : whole) {
    if (p.first < 104 && p.second < 45) inside.insert(p);
  }
  EXPECT_EQ(drawn_by([] { gr_draw_string(90, 40, "HHHHH", font_6x8); }), inside);
  // Without this, two empty sets would pass as equal.
  EXPECT_FALSE(inside.empty());

  // At the screen's right edge with the full window: up to column 319, no further.
  gr_set_clip(0, 0, 320, 200);
  const Points edge = drawn_by([] { gr_draw_string(310, 192, "HHHH", font_6x8); });
  const Points free_h = drawn_by([] { gr_draw_char(0, 0, 'H', font_6x8); });
  Points expected;
  for (int cell = 0; cell < 4; ++cell) {
    for (const Point& p : shifted(free_h, 310 + 6 * cell, 192)) {
      if (p.first < 320) expected.insert(p);
    }
  }
  EXPECT_EQ(edge, expected);
}

TEST_F(TextTest, FarOffCoordinatesDrawNothingAndNeverWrapOntoTheScreen) {
  gr_state.color = 9;
  const std::string long_text(20, 'H');
  // The cells run up to 32700 + 19 * 6 = 32814, past the 16-bit limit of 32767.
  EXPECT_TRUE(drawn_by([&] { gr_draw_string(32700, 50, long_text, font_6x8); }).empty());
  // Centring subtracts half of 119 from the lowest 16-bit value, which in sixteen bits would wrap
  // to a large positive x.
  EXPECT_TRUE(drawn_by([&] { gr_draw_string_centred(-32768, 50, long_text, font_6x8); }).empty());
  EXPECT_TRUE(drawn_by([&] { gr_draw_string_centred(50, -32767, "H", font_6x8); }).empty());
  // Twenty cells are 120 pixels wide, so the text ends at column -1, just short of the screen.
  EXPECT_TRUE(drawn_by([&] { gr_draw_string(-120, 50, long_text, font_6x8); }).empty());
}

TEST_F(TextTest, XorTextTwiceLeavesTheScreenAsItWas) {
  raster_test::fill_noise(11);
  const pc::FrameBuffer before = pc::video_memory();
  gr_state.color = 0x5A;
  // Applying the same value twice cancels out, b ^ 0x5A ^ 0x5A = b, so a pixel reached in one pass
  // but not in the other would stay altered.
  gr_state.write_mode = Xor;
  for (const std::int16_t x : {40, 300}) {  // wholly inside, then across the edge
    for (int pass = 0; pass < 2; ++pass) {
      gr_draw_string(x, 100, "Xor text {g|j}", font_6x8);
      gr_draw_string(x, 60, "Xor text 12:34", font_4x5);
    }
  }
  EXPECT_TRUE(pc::video_memory() == before);
}

TEST_F(TextTest, TextFollowsTheWriteModeAndLeavesTheGapsAlone) {
  raster_test::fill_noise(3);
  const pc::FrameBuffer before = pc::video_memory();
  gr_state.color = 0x0F;
  gr_state.write_mode = Or;
  gr_draw_char(20, 20, 'O', font_6x8);
  const Points changed = changed_points(before);
  // Stroke pixels whose low four bits were already set are absent here, because Or leaves them as
  // they were.
  for (const Point& p : changed) {
    const std::uint8_t old_value =
        before[static_cast<std::size_t>((199 - p.second) * 320 + p.first)];
    EXPECT_EQ(raster_test::pixel(p.first, p.second), old_value | 0x0F);
  }
  // The inside of the O keeps its noise.
  EXPECT_EQ(raster_test::pixel(22, 24), before[static_cast<std::size_t>((199 - 24) * 320 + 22)]);
}

}  // namespace
