#include "mode13/hosts/shared/icon.hpp"

#include <gtest/gtest.h>

#include "mode13/hosts/shared/present.hpp"

namespace {

TEST(Icon, ThePictureAt4To3BetweenTransparentBars) {
  pc::FrameBuffer frame{};
  pc::DacPalette dac{};
  dac[1] = {63, 0, 0};
  dac[2] = {0, 0, 63};
  // The left half red, the right half blue.
  for (int y = 0; y < pc::screen_height; ++y) {
    for (int x = 0; x < pc::screen_width; ++x) {
      frame[static_cast<std::size_t>(y) * pc::screen_width + x] = x < 160 ? 1 : 2;
    }
  }
  const auto icon = hosts::icon_pixels(frame, dac);
  ASSERT_EQ(icon.size(), 64u * 64u);
  const std::uint32_t red = hosts::argb_lookup(dac)[1], blue = hosts::argb_lookup(dac)[2];
  EXPECT_EQ(icon[0], 0u);            // bar above: transparent
  EXPECT_EQ(icon[7 * 64 + 63], 0u);  // its last row
  EXPECT_EQ(icon[8 * 64 + 0], red);  // the picture's first row, 48 rows from row 8
  EXPECT_EQ(icon[55 * 64 + 31], red);
  EXPECT_EQ(icon[55 * 64 + 32], blue);
  EXPECT_EQ(icon[56 * 64 + 32], 0u);  // bar below
}

}  // namespace
