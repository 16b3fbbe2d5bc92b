// The set-up from program start to the first frame: seeding, the start
// values in their draw order, the backdrop and the weed.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "mode13/hosts/headless/headless.hpp"
#include "mode13/hosts/headless/headless_display.hpp"
#include "mode13/pc/clock.hpp"
#include "mode13/pc/host/keyboard.hpp"
#include "mode13/pc/keyboard.hpp"
#include "mode13/pc/video.hpp"
#include "mode13/raster/random_clock.hpp"
#include "mode13/seascape/actors.hpp"
#include "mode13/seascape/backdrop.hpp"
#include "mode13/seascape/colors.hpp"
#include "mode13/seascape/program.hpp"
#include "seascape/scene_test_support.hpp"

namespace {

using namespace seascape;
using seascape_test::ReferenceRandom;
using seascape_test::screen_at;

// The start of the scene as the generator fixes it, drawn field by field.
struct ExpectedStart {
  std::array<Fish, fish_count> fish{};
  std::array<Bubble, bubble_count> bubbles{};
  std::array<std::uint8_t, 320> weed{};
  // Compared with the generator's own state after the set-up, so a draw too many or too few shows
  // even when every value matches.
  std::int32_t state_after = 0;
};

// Replays the set-up on the reference generator. The order of the draws is what is tested: one
// draw moved or left out shifts every value after it. Each fish takes seven draws and each bubble
// five.
ExpectedStart expected_start(std::int16_t seed) {
  ReferenceRandom random(seed);
  ExpectedStart start;
  for (Fish& fish : start.fish) {
    fish.x = static_cast<std::int16_t>(random.below(288) * 10);
    fish.y = static_cast<std::int16_t>((random.below(148) + 16) * 10);
    fish.dx = static_cast<std::int16_t>(random.below(20) + 8);
    // The sign takes a draw of its own whether or not it flips the speed, so the number of draws
    // per fish stays the same.
    if (random.below(2) != 0) fish.dx = static_cast<std::int16_t>(-fish.dx);
    fish.dy = static_cast<std::int16_t>(random.below(6) + 2);
    if (random.below(2) != 0) fish.dy = static_cast<std::int16_t>(-fish.dy);
    fish.variant = static_cast<std::int16_t>(random.below(16));
  }
  for (Bubble& bubble : start.bubbles) {
    // Drawn in a statement of its own, because C++ leaves open which of two calls within one sum
    // runs first, and the draws must keep their order.
    const int vent = random.below(3);
    // Puts the bubble in columns 25..74 of one of three bands 100 wide: vent 2 with a draw of 49
    // gives 274.
    bubble.x = static_cast<std::int16_t>(vent * 100 + random.below(50) + 25);
    const int layer = random.below(4);
    bubble.y = static_cast<std::int16_t>(layer * 75 + random.below(30) + 30);
    // Draws 6..9 give shape 1, so four in ten.
    bubble.shape = random.below(10) > 5 ? 1 : 0;
    bubble.color = 15;
  }
  // The first two columns are fixed and take no draw, which leaves 318 draws for the rest.
  start.weed[0] = 5;
  start.weed[1] = 8;
  for (int x = 2; x < 320; ++x) {
    // Even columns get 1..5 and odd ones 6..10: column 3 with a draw of 4 gives 4 + 1 + 5 = 10.
    start.weed[static_cast<std::size_t>(x)] =
        static_cast<std::uint8_t>(random.below(5) + 1 + 5 * (x % 2));
  }
  start.state_after = random.state();
  return start;
}

// What the screen holds after the set-up: weed, water, band and sky.
std::uint8_t backdrop_at(int x, int y) {
  // The weed's color depends on the row alone, so a column of height 5 shows 162..166 in rows
  // 0..4. The heights come from the program's own table, so this holds only after start().
  if (y < weed_height[static_cast<std::size_t>(x)]) return static_cast<std::uint8_t>(162 + y);
  if (y < 180) return 242;
  if (y < 183) return 246;
  return 249;
}

class SceneSetUp : public seascape_test::SceneTest {};

// The seed 417 is six digits at 48 (288), their values 1 + 3 + 4 + 5 (13) and two colons at 58
// (116). A one-digit hour has a space, 32, in place of the leading zero, hence 388.
TEST_F(SceneSetUp, TheClockSeedsTheGeneratorAndFixesEveryStartValue) {
  // (clock, seed): the seed is the byte sum of the time text.
  const std::array<std::pair<const char*, std::int16_t>, 3> starts{{
      {"2024-12-25T13:45:00", 417},
      {"1990-03-07T00:00:00", 388},  // " 0:00:00"
      {"1990-03-07T19:59:59", 442},
  }};
  // The machine is not reset between the clocks, so each start() has to overwrite all that the
  // previous one left in the tables.
  for (const auto& [clock, seed] : starts) {
    SCOPED_TRACE(clock);
    pc::set_fixed_clock(pc::parse_clock(clock));
    ASSERT_EQ(program().start(), std::nullopt);
    const ExpectedStart expected = expected_start(seed);
    for (int i = 0; i < fish_count; ++i) {
      SCOPED_TRACE(i);
      const Fish& fish = fish_table[static_cast<std::size_t>(i)];
      const Fish& want = expected.fish[static_cast<std::size_t>(i)];
      EXPECT_EQ(fish.x, want.x);
      EXPECT_EQ(fish.y, want.y);
      EXPECT_EQ(fish.dx, want.dx);
      EXPECT_EQ(fish.dy, want.dy);
      EXPECT_EQ(fish.variant, want.variant);
      // These limits are checked apart from the reference: 287 * 10 = 2870 here, and (147 + 16) *
      // 10 = 1630 for y.
      EXPECT_TRUE(fish.x >= 0 && fish.x <= 2870 && fish.x % 10 == 0);
      EXPECT_TRUE(fish.y >= 160 && fish.y <= 1630 && fish.y % 10 == 0);
      EXPECT_TRUE(std::abs(fish.dx) >= 8 && std::abs(fish.dx) <= 27);
      EXPECT_TRUE(std::abs(fish.dy) >= 2 && std::abs(fish.dy) <= 7);
    }
    for (int i = 0; i < bubble_count; ++i) {
      SCOPED_TRACE(i);
      const Bubble& bubble = bubble_table[static_cast<std::size_t>(i)];
      const Bubble& want = expected.bubbles[static_cast<std::size_t>(i)];
      EXPECT_EQ(bubble.x, want.x);
      EXPECT_EQ(bubble.y, want.y);
      EXPECT_EQ(bubble.shape, want.shape);
      EXPECT_EQ(bubble.color, 15);
      EXPECT_TRUE(bubble.x % 100 >= 25 && bubble.x % 100 <= 74 && bubble.x < 300);
      EXPECT_TRUE(bubble.y % 75 >= 30 && bubble.y % 75 <= 59 && bubble.y < 300);
    }
    EXPECT_EQ(weed_height, expected.weed);
    // 168 + 50 + 318 draws and not one more.
    EXPECT_EQ(raster::rnd_state, expected.state_after);
  }
}

TEST_F(SceneSetUp, StateStartsWithItsFixedValues) {
  ASSERT_EQ(program().start(), std::nullopt);
  EXPECT_EQ(scene_state.plane_x, 1400);
  EXPECT_EQ(scene_state.boat_x, 400);
  EXPECT_EQ(scene_state.boat_dx, 2);
  EXPECT_EQ(scene_state.submarine_x, -500);
  EXPECT_EQ(scene_state.submarine_y, 100);
  EXPECT_EQ(scene_state.submarine_dx, 2);
  EXPECT_EQ(scene_state.sway_count, 0);
  EXPECT_EQ(scene_state.sway_phase, 1);
}

TEST_F(SceneSetUp, BackdropIsWaterBandSkyAndCarvedWeed) {
  ASSERT_EQ(program().start(), std::nullopt);
  EXPECT_EQ(weed_height[0], 5);
  EXPECT_EQ(weed_height[1], 8);
  int tallest = -1;
  for (int x = 0; x < 320; ++x) {
    const int h = weed_height[static_cast<std::size_t>(x)];
    if (x >= 2) {
      EXPECT_TRUE(x % 2 == 0 ? h >= 1 && h <= 5 : h >= 6 && h <= 10) << x;
    }
    if (h == 10 && tallest < 0) tallest = x;
    for (int y = 0; y < 200; ++y) ASSERT_EQ(screen_at(x, y), backdrop_at(x, y)) << x << "," << y;
  }
  // Column 0 has weed in rows 0..4 and column 1 in rows 0..7; a column of
  // height 10 keeps all ten weed rows.
  EXPECT_EQ(screen_at(0, 4), 166);
  EXPECT_EQ(screen_at(0, 5), color_water);
  EXPECT_EQ(screen_at(1, 7), 169);
  EXPECT_EQ(screen_at(1, 8), color_water);
  // Must stop the test here: with tallest at -1, screen_at would read the last pixel of the row
  // above instead.
  ASSERT_GE(tallest, 0) << "no column of height 10 for this seed";
  EXPECT_EQ(screen_at(tallest, 9), 171);
  EXPECT_EQ(screen_at(tallest, 10), color_water);
}

TEST_F(SceneSetUp, AKeyBeforeTheFirstFrameEndsWithOnlyTheBackdropDrawn) {
  const pc::Program& seascape = program();
  ASSERT_EQ(seascape.start(), std::nullopt);
  // Taken after the set-up and before the key, so that anything the ending frame draws shows as a
  // difference.
  const pc::FrameBuffer backdrop = pc::video_memory();
  const std::int32_t state = raster::rnd_state;
  pc::type_key(pc::key_word(0x39, ' '));
  EXPECT_FALSE(seascape.frame());
  EXPECT_EQ(pc::video_memory(), backdrop);
  EXPECT_EQ(raster::rnd_state, state);
  // Text mode is already back when frame() returns false, before finish() is called.
  EXPECT_EQ(pc::get_video_mode(), pc::mode_text_80x25);
  EXPECT_EQ(seascape.finish(), 0);
  EXPECT_EQ(error_output_, "");
}

TEST_F(SceneSetUp, WithoutAnyDisplayItSaysSoAndEndsWithStatusOne) {
  hosts::HeadlessDisplay none(false);
  pc::install_display(&none);
  // An engaged result from start() is the exit status, while nullopt means that the frames may
  // begin.
  EXPECT_EQ(program().start(), 1);
  EXPECT_EQ(error_output_, no_display_message);
  EXPECT_EQ(pc::get_video_mode(), pc::mode_text_80x25);
}

// Uses no fixture, since the clock goes in through the options. State left over from the first run
// would show as a different picture after the second.
TEST(SeascapeRuns, ASecondRunInTheSameProcessRepeatsTheFirst) {
  hosts::HeadlessOptions options;
  options.clock = pc::parse_clock(seascape_test::christmas_clock);
  options.frames = 300;
  ASSERT_EQ(hosts::run_headless(program(), options).status, 0);
  const pc::FrameBuffer first = pc::video_memory();
  // Index 0 is the top left pixel, row 199. Finding sky there shows that the scene was drawn, so
  // the comparison below is not one of two blank screens.
  ASSERT_EQ(first[0], color_sky);  // the last frame is still in video memory
  ASSERT_EQ(hosts::run_headless(program(), options).status, 0);
  EXPECT_EQ(pc::video_memory(), first);
  pc::reset_machine();
}

}  // namespace
