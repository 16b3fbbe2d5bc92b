// Whole runs of the scene: timings, what stays clean, what shows.
#include "mode13/seascape/program.hpp"

#include <gtest/gtest.h>

#include <array>
#include <span>

#include "mode13/seascape/actors.hpp"
#include "mode13/seascape/artwork.hpp"
#include "mode13/seascape/colors.hpp"
#include "seascape/scene_test_support.hpp"

namespace {

using namespace seascape;
using seascape_test::screen_at;

// Checks whole runs of the scene on the headless machine, comparing video memory with a picture
// built separately. SetUp starts the program after the machine is reset, so each test begins just
// before frame 1 and moves on through frames(). SkyStrip models the top twenty screen rows, and
// expected_sky fills it from scene_state as the latest frame left it, so it has to be called after
// that frame.
class SceneRun : public seascape_test::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    ASSERT_EQ(program().start(), std::nullopt);
  }
  static void frames(int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(program().frame());
  }
};

// Rows 180..199 as they should be: band and sky with the biplane, the banner
// and (inside its window) the boat and skier at their present places.
class SkyStrip {
 public:
  SkyStrip() {
    for (int y = 180; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) at(x, y) = y < 183 ? color_band : color_sky;
    }
  }
  void put(std::span<const std::uint8_t> picture, int x, int y, int width, int height) {
    for (int r = 0; r < height; ++r) {
      for (int c = 0; c < width; ++c) {
        const int sx = x + c, sy = y + height - 1 - r;
        if (sx >= 0 && sx < 320 && sy >= 180 && sy < 200) {
          at(sx, sy) = picture[static_cast<std::size_t>(r * width + c)];
        }
      }
    }
  }
  std::uint8_t& at(int x, int y) { return pixels_[static_cast<std::size_t>((y - 180) * 320 + x)]; }

 private:
  std::array<std::uint8_t, 20 * 320> pixels_{};
};

SkyStrip expected_sky() {
  SkyStrip sky;
  const SceneState& s = scene_state;
  sky.put(plane_image, s.plane_x, 188, plane_width, plane_height);
  sky.put(banner_image, s.plane_x + plane_width, 189, banner_width, banner_height);
  if (s.boat_x > -80 && s.boat_x < 400) {
    // The pose follows the tick before the present one and changes every four ticks: tick 5 gives
    // 4 & 4, so frame 0, while tick 1 gives frame 1.
    const std::size_t f = ((s.boat_tick - 1) & 4) != 0 ? 0 : 1;
    if (s.boat_dx > 0) {
      sky.put(boat_frames[f], s.boat_x + 30, 181, boat_width, boat_height);
      sky.put(skier_frames[f], s.boat_x, 181, skier_width, skier_height);
    } else {
      sky.put(boat_frames_mirrored[f], s.boat_x, 181, boat_width, boat_height);
      sky.put(skier_frames_mirrored[f], s.boat_x + 46, 181, skier_width, skier_height);
    }
  }
  return sky;
}

// From 1400 the plane covers 1082 columns in 541 frames, two a frame. After 540 it is at 320, just
// off the right edge.
TEST_F(SceneRun, TheBiplaneReachesColumn318InFrame541) {
  frames(540);
  for (int y = 188; y < 198; ++y) ASSERT_EQ(screen_at(318, y), color_sky) << y;
  frames(1);
  EXPECT_EQ(scene_state.plane_x, 318);
  for (int y = 189; y <= 196; ++y) EXPECT_EQ(screen_at(318, y), 13) << y;  // the propeller
}

TEST_F(SceneRun, TheSkyHoldsOnlyWhatFliesAndSailsThereNow) {
  // A whole pass of the biplane, and the boat both ways.
  for (int frame = 1; frame <= 2400; ++frame) {
    frames(1);
    SkyStrip want = expected_sky();
    for (int y = 180; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        ASSERT_EQ(screen_at(x, y), want.at(x, y)) << "frame " << frame << " at " << x << "," << y;
      }
    }
  }
}

TEST_F(SceneRun, WithinSixHundredFramesEveryActorShowsOrIsOnItsWay) {
  auto on_screen = [](int x, int width) { return x + width > 0 && x < 320; };
  bool plane = false, boat = false, submarine = false;
  std::array<bool, fish_count> fish{};
  for (int frame = 1; frame <= 600; ++frame) {
    frames(1);
    const SceneState& s = scene_state;
    plane = plane || on_screen(s.plane_x, plane_width + banner_width);
    boat = boat || (s.boat_x > -80 && s.boat_x < 400);
    submarine = submarine || on_screen(s.submarine_x, submarine_width);
    for (std::size_t i = 0; i < fish.size(); ++i) {
      // Fish positions are in tenths of a pixel, so 2870 is column 287.
      fish[i] = fish[i] || on_screen(fish_table[i].x / 10, fish_width);
    }
  }
  EXPECT_TRUE(plane);
  EXPECT_TRUE(boat);
  EXPECT_TRUE(submarine);
  for (std::size_t i = 0; i < fish.size(); ++i) EXPECT_TRUE(fish[i]) << i;
  for (const Bubble& bubble : bubble_table) EXPECT_TRUE(bubble.x >= 0 && bubble.x <= 317);
}

}  // namespace
