#include "mode13/hosts/shared/overlay_text.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "mode13/hosts/shared/frame_rate_counter.hpp"

namespace hosts {
namespace {

constexpr std::uint32_t white = 0xFFFFFF;
constexpr std::uint32_t scene = 0x123456;

TEST(OverlayText, DrawsWhiteGlyphsOnABlackBoxAndNothingElse) {
  // "!" at scale 2: a margin of one font pixel, then the glyph's column
  // (bit 5, the third) lit in rows 0..3 and 5.
  std::vector<std::uint32_t> pixels(40 * 30, scene);
  const ScreenRect box = draw_text(pixels, 40, 40, 30, 4, 3, "!", 2);
  EXPECT_EQ(box, (ScreenRect{4, 3, 14, 18}));
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      const bool inside = x >= 4 && x < 18 && y >= 3 && y < 21;
      const int column = (x - 4) / 2 - 1, row = (y - 3) / 2 - 1;
      const bool lit = inside && column == 2 && ((row >= 0 && row <= 3) || row == 5);
      const std::uint32_t expected = !inside ? scene : lit ? white : 0;
      ASSERT_EQ(pixels[static_cast<std::size_t>(y) * 40 + x], expected) << x << "," << y;
    }
  }
}

TEST(OverlayText, ClipsToThePixelsGiven) {
  // Partly and wholly outside, with a pitch wider than the width: nothing
  // written outside the width x height, nothing past the span.
  struct Case {
    int x, y;
    ScreenRect drawn;
  };
  for (const Case& c : {Case{-5, -4, {0, 0, 8, 5}}, Case{15, 10, {15, 10, 5, 5}}, Case{25, 0, {}},
                        Case{0, 40, {}}}) {
    std::vector<std::uint32_t> pixels(24 * 15, scene);
    EXPECT_EQ(draw_text(pixels, 24, 20, 15, c.x, c.y, "AB", 1), c.drawn) << c.x << "," << c.y;
    for (int y = 0; y < 15; ++y) {
      for (int x = 20; x < 24; ++x) ASSERT_EQ(pixels[static_cast<std::size_t>(y) * 24 + x], scene);
    }
  }
}

TEST(OverlayText, LinesArePaddedToTheLongestAndOddCharactersAreBlank) {
  const TextPicture picture = text_picture({"FPS: 70.0", "a"}, 1);
  EXPECT_EQ(picture.width, 9 * 6 + 1);
  EXPECT_EQ(picture.height, 2 * 9);
  EXPECT_EQ(picture.pixels.size(), static_cast<std::size_t>(picture.width * picture.height));
  const TextPicture blank = text_picture({"\x01\x7f\xff"}, 1);
  for (std::uint32_t pixel : blank.pixels) ASSERT_EQ(pixel, 0u);
  EXPECT_EQ(text_picture({}, 1).pixels.size(), 0u);
}

TEST(FrameRateCounter, CountsTheFramesOfEachSecond) {
  using std::chrono::seconds;
  FrameRateCounter counter;
  const auto start = FrameRateCounter::Clock::time_point{} + std::chrono::hours(1);
  EXPECT_FALSE(counter.frame_shown(start));
  EXPECT_EQ(counter.text(), "FPS: -");
  // 70 frames in the first second, the text changing only at its end.
  for (int k = 1; k < 70; ++k) ASSERT_FALSE(counter.frame_shown(start + seconds(1) * k / 70));
  EXPECT_EQ(counter.text(), "FPS: -");
  EXPECT_TRUE(counter.frame_shown(start + seconds(1)));
  EXPECT_EQ(counter.text(), "FPS: 70.0");
  // Then half as many.
  for (int k = 1; k <= 35; ++k) counter.frame_shown(start + seconds(1) + seconds(1) * k / 35);
  EXPECT_EQ(counter.text(), "FPS: 35.0");
}

}  // namespace
}  // namespace hosts
