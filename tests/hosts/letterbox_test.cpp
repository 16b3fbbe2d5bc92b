/*
 * Checks the arithmetic that places a 320 x 200 picture in an output of a given size and maps
 * points back to it. The first three tests are tables of inputs and expected values, run through
 * one loop that names the failing case. The last follows single points from output coordinates to
 * frame coordinates.
 */
#include "mode13/hosts/shared/letterbox.hpp"

#include <gtest/gtest.h>

namespace {

using namespace hosts;

TEST(Letterbox, CentresThePictureAt4To3OrSquarePixels8To5) {
  struct Case {
    int out_w, out_h;
    bool square;
    ScreenRect expected;
  };
  // At 4:3, 1080 rows give 1080 * 4 / 3 = 1440 columns, leaving 240 on the left; at 8:5 they give
  // 1728, leaving 96. A height of 200 gives 266.67, rounded to 267, and the odd spare column goes
  // to the right. An output with no area gives an empty rectangle.
  const Case cases[] = {
      {1280, 960, false, {0, 0, 1280, 960}},
      {1920, 1080, false, {240, 0, 1440, 1080}},  // bars left and right
      {1000, 1000, false, {0, 125, 1000, 750}},   // bars above and below
      {1920, 1080, true, {96, 0, 1728, 1080}},
      {320, 200, true, {0, 0, 320, 200}},
      {320, 200, false, {26, 0, 267, 200}},
      {1, 1, false, {0, 0, 1, 1}},
      {0, 600, false, {}},
      {800, -1, false, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(letterbox(c.out_w, c.out_h, c.square), c.expected)
        << c.out_w << "x" << c.out_h << (c.square ? " square" : "");
  }
}

TEST(Letterbox, IntegerScalingTakesTheWholePixelsNearest4To3ThatFit) {
  struct Case {
    int out_w, out_h;
    bool square;
    ScreenRect expected;
  };
  const Case cases[] = {
      {1600, 1200, false, {0, 0, 1600, 1200}},      // 5 x 6: exactly 4:3
      {1280, 1024, false, {0, 12, 1280, 1000}},     // 4 x 5
      {1920, 1080, false, {320, 40, 1280, 1000}},   // 5 x 6 is too tall
      {1920, 1080, true, {160, 40, 1600, 1000}},    // 5 x 5
      {960, 800, false, {0, 0, 960, 800}},          // 3 x 4
      {639, 400, false, {159, 100, 320, 200}},      // 2 x 2 is a pixel too wide
      {1248, 936, false, {144, 68, 960, 800}},      // 3 x 4 (6:5): 4 x 5 is too wide
      {1000, 700, false, {20, 50, 960, 600}},       // 3 x 3 (8:5), as near as 2 x 2 and larger
      {2560, 1440, false, {480, 120, 1600, 1200}},  // 5 x 6, not the larger 6 x 7
  };
  for (const Case& c : cases) {
    EXPECT_EQ(integer_letterbox(c.out_w, c.out_h, c.square), c.expected)
        << c.out_w << "x" << c.out_h << (c.square ? " square" : "");
  }
  // Smaller than the screen: scaled down as the letterbox would.
  EXPECT_EQ(integer_letterbox(300, 200, false), letterbox(300, 200, false));
  // The last argument picks between the two placements.
  EXPECT_EQ(fit_picture(1920, 1080, false, true), integer_letterbox(1920, 1080, false));
  EXPECT_EQ(fit_picture(1920, 1080, false, false), letterbox(1920, 1080, false));
}

TEST(Letterbox, UpscaleFactorsAreTheSmallestIntegersCoveringTheDestination) {
  struct Case {
    ScreenRect destination;
    int max_texture;
    UpscaleFactors expected;
  };
  // A limit of 0 means none. With 2048, a width of 2880 would want 9, but 2048 / 320 allows 6, and
  // 2048 / 200 allows 10. A limit too small for even one copy still gives 1.
  const Case cases[] = {
      {{0, 0, 1280, 960}, 0, {4, 5}},   // 4 x 4.8
      {{0, 0, 1440, 1080}, 0, {5, 6}},  // 4.5 x 5.4
      {{0, 0, 960, 600}, 0, {3, 3}},    // exact
      {{0, 0, 200, 100}, 0, {1, 1}},    // smaller than the frame
      {{0, 0, 0, 0}, 0, {1, 1}},
      {{0, 0, 20000, 20000}, 0, {max_upscale_factor, max_upscale_factor}},
      {{0, 0, 2880, 2160}, 2048, {6, 10}},  // the renderer's texture limit
      {{0, 0, 2880, 2160}, 100, {1, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(upscale_factors(c.destination, c.max_texture), c.expected)
        << c.destination.w << "x" << c.destination.h << " limit " << c.max_texture;
  }
}

TEST(Letterbox, OutputPointsMapToFramePixels) {
  const ScreenRect dest{240, 0, 1440, 1080};
  const FramePoint top_left = output_to_frame(240, 0, dest);
  EXPECT_DOUBLE_EQ(top_left.x, 0);
  EXPECT_DOUBLE_EQ(top_left.y, 0);
  // (960 - 240) * 320 / 1440 = 160, and 540 * 200 / 1080 = 100.
  const FramePoint middle = output_to_frame(960, 540, dest);
  EXPECT_DOUBLE_EQ(middle.x, 160);
  EXPECT_DOUBLE_EQ(middle.y, 100);
  // Points outside the picture are not clamped: x goes negative in the left bar, and the bottom
  // edge gives 200, one past the last row.
  const FramePoint in_bar = output_to_frame(0, 1080, dest);
  EXPECT_LT(in_bar.x, 0);
  EXPECT_DOUBLE_EQ(in_bar.y, 200);
  // An empty destination has no scale to divide by, so the answer is the origin.
  const FramePoint none = output_to_frame(10, 10, ScreenRect{});
  EXPECT_DOUBLE_EQ(none.x, 0);
  EXPECT_DOUBLE_EQ(none.y, 0);
}

}  // namespace
