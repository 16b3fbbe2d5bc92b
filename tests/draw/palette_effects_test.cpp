#include "mode13/raster/draw/palette_effects.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "draw_test_support.hpp"
#include "mode13/pc/video.hpp"

namespace {

using PaletteEffectsTest = draw_test::DrawTest;
using draw::Palette;

// Entry i of a palette whose red is i (mod 64), green its entry's number
// halved and blue 63 - red: every entry told apart by red and green.
Palette numbered() {
  Palette p{};
  for (std::size_t i = 0; i < 256; ++i) {
    p[3 * i] = static_cast<std::uint8_t>(i % 64);
    p[3 * i + 1] = static_cast<std::uint8_t>(i / 4);
    p[3 * i + 2] = static_cast<std::uint8_t>(63 - i % 64);
  }
  return p;
}

bool display_shows(const Palette& p) {
  for (std::size_t i = 0; i < 256; ++i) {
    const pc::DacEntry& e = pc::dac()[i];
    if (e.red != p[3 * i] || e.green != p[3 * i + 1] || e.blue != p[3 * i + 2]) return false;
  }
  return true;
}

// Entry `to` of the result holds entry `from` of the original.
void expect_entry(const Palette& was, int from, int to) {
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(raster::pal_shadow[static_cast<std::size_t>(3 * to + k)],
              was[static_cast<std::size_t>(3 * from + k)])
        << "entry " << to << " should hold " << from;
  }
}

TEST_F(PaletteEffectsTest, RotationMovesARangeRoundAndLoadsIt) {
  struct Case {
    int first, last, step;
    int from, to;  // one entry's move
    int untouched;
  };
  const Case cases[] = {
      {16, 31, 1, 16, 17, 15},       {16, 31, 1, 31, 16, 32},       // up, the top one round
      {16, 31, -1, 16, 31, 15},      {16, 31, 17, 16, 17, 32},      // down; a step beyond the range
      {0, 255, 255, 1, 0, -1},       {-50, 3, 1, 3, 0, 4},          // the whole table; cut to 0..
      {250, 400, -6, 250, 250, 249}, {200, 200, 5, 200, 200, 199},  // a full turn; one entry
  };
  for (const Case c : cases) {
    raster::pal_shadow = numbered();
    const Palette was = raster::pal_shadow;
    draw::rotate_palette(c.first, c.last, c.step);
    expect_entry(was, c.from, c.to);
    if (c.untouched >= 0) expect_entry(was, c.untouched, c.untouched);
    // Only the range went to the display.
    Palette loaded{};
    for (std::size_t i = 0; i < 768; ++i) {
      const int entry = static_cast<int>(i / 3);
      const bool in_range = entry >= std::max(c.first, 0) && entry <= std::min(c.last, 255);
      loaded[i] = in_range ? raster::pal_shadow[i] : 0;
    }
    EXPECT_TRUE(display_shows(loaded)) << c.first << ".." << c.last;
    pc::reset_machine();
  }
}

TEST_F(PaletteEffectsTest, EmptyRangesChangeNothing) {
  raster::pal_shadow = numbered();
  for (const auto& [first, last] : {std::pair{9, 8}, std::pair{256, 300}, std::pair{-9, -1}}) {
    draw::rotate_palette(first, last, 3);
    EXPECT_EQ(raster::pal_shadow, numbered());
  }
  EXPECT_TRUE(display_shows(Palette{}));
}

TEST_F(PaletteEffectsTest, FadesRunFromOnePaletteToTheOtherInTheGivenFrames) {
  Palette to{};
  to.fill(63);
  to[0] = 0;
  draw::PaletteFade fade(numbered(), to, 4);
  EXPECT_EQ(fade.at(0), numbered());
  EXPECT_EQ(fade.at(4), to);
  EXPECT_EQ(fade.at(-3), numbered());
  EXPECT_EQ(fade.at(99), to);
  // Entry 1: red 1 -> 63 and green 0 -> 63 over four frames, to the nearest.
  const int reds[] = {1, 17, 32, 48, 63}, greens[] = {0, 16, 32, 47, 63};
  for (int k = 0; k <= 4; ++k) {
    EXPECT_EQ(fade.at(k)[3], reds[k]) << k;
    EXPECT_EQ(fade.at(k)[4], greens[k]) << k;
  }
  int steps = 0;
  while (fade.step()) {
    ++steps;
    EXPECT_EQ(fade.frame(), steps);
    EXPECT_EQ(raster::pal_shadow, fade.at(steps));
    EXPECT_TRUE(display_shows(fade.at(steps)));
  }
  EXPECT_EQ(steps, 4);
  EXPECT_TRUE(fade.done());
}

TEST_F(PaletteEffectsTest, FadesToAColourAndValuesBeyondTheDisplaysRange) {
  Palette bright{};
  bright.fill(255);  // beyond 63: taken as 63
  draw::PaletteFade to_black(bright, draw::Colour{0, 0, 0}, 2);
  EXPECT_EQ(to_black.at(0)[100], 63);
  EXPECT_EQ(to_black.at(1)[100], 32);
  Palette black{};
  EXPECT_EQ(to_black.at(2), black);
  draw::PaletteFade to_red(black, draw::Colour{63, 0, 99}, 0);  // 0 frames: one
  EXPECT_EQ(to_red.frames(), 1);
  ASSERT_TRUE(to_red.step());
  EXPECT_FALSE(to_red.step());
  for (std::size_t i = 0; i < 256; ++i) {
    EXPECT_EQ(raster::pal_shadow[3 * i], 63);
    EXPECT_EQ(raster::pal_shadow[3 * i + 1], 0);
    EXPECT_EQ(raster::pal_shadow[3 * i + 2], 63);
  }
}

}  // namespace
