// The steps of a frame, one at a time, on a scene after its set-up.
#include "mode13/seascape/frame_loop.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <span>
#include <string>

#include "mode13/pc/host/keyboard.hpp"
#include "mode13/pc/keyboard.hpp"
#include "mode13/raster/images.hpp"
#include "mode13/raster/lines.hpp"
#include "mode13/raster/random_clock.hpp"
#include "mode13/raster/surface.hpp"
#include "mode13/seascape/actors.hpp"
#include "mode13/seascape/artwork.hpp"
#include "mode13/seascape/colors.hpp"
#include "mode13/seascape/program.hpp"
#include "seascape/scene_test_support.hpp"

namespace {

using namespace seascape;
using seascape_test::ReferenceRandom;
using seascape_test::screen_at;

// A generator state whose first draws satisfy `wanted` (checked with the reference).
std::int32_t state_where(const std::function<bool(ReferenceRandom&)>& wanted) {
  for (std::int32_t s = 1;; ++s) {
    ReferenceRandom random(s);
    if (wanted(random)) return s;
  }
}

class FrameSteps : public seascape_test::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    ASSERT_EQ(program().start(), std::nullopt);
  }

  // Fish swimming slowly right, far left of the screen, away from every turn;
  // bubbles high in mid-water, on a row where they do not drift this frame.
  static void park_actors() {
    // Fish positions are in tenths of a pixel and bubble heights in half rows. A fish at x = -600
    // is at column -60 and moves to -592, still off the screen. A bubble at y = 300 sits on row
    // 150 and moves to 301, which is not a multiple of 4, so it does not drift.
    for (Fish& fish : fish_table) fish = {.x = -600, .y = 800, .dx = 8, .dy = 2, .variant = 0};
    for (Bubble& bubble : bubble_table) bubble = {.x = 10, .y = 300, .shape = 0, .color = 15};
  }

  // Each pixel of the picture placed at (x, y) as the screen shows it.
  static void expect_picture_at(std::span<const std::uint8_t> picture, int x, int y, int width,
                                int height, bool transparent) {
    for (int r = 0; r < height; ++r) {
      for (int c = 0; c < width; ++c) {
        const int sx = x + c;
        // Screen rows count upward from the bottom while pictures are stored from the top, so
        // stored row 0 lands on y + height - 1. Pixels that fall off the screen are skipped, which
        // lets the callers place a picture partly outside.
        const int sy = y + height - 1 - r;
        if (sx < 0 || sx >= 320 || sy < 0 || sy >= 200) continue;
        const std::uint8_t v = picture[static_cast<std::size_t>(r * width + c)];
        if (transparent && v == 0) continue;
        ASSERT_EQ(screen_at(sx, sy), v) << "picture " << r << "," << c;
      }
    }
  }
};

// Touching edges count as an overlap: 0 + 16 reaches 16 in the first case, while a left edge at 17
// is clear. This is looser than the strict test used for the rings.
TEST(SceneOverlaps, ClosedEdgesCountAsTouching) {
  struct Case {
    std::int16_t ax, ay, aw, ah, bx, by, bw, bh, result;
  };
  const Case cases[] = {
      {0, 0, 16, 9, 16, 0, 50, 27, 1},    // right edge on the left edge
      {0, 0, 16, 9, 17, 0, 50, 27, 0},    // one column apart
      {70, 0, 16, 9, 20, 0, 50, 27, 1},   // left edge on the right edge
      {71, 0, 16, 9, 20, 0, 50, 27, 0},   //
      {0, 0, 16, 9, 0, 9, 50, 27, 1},     // top on bottom
      {0, 0, 16, 9, 0, 10, 50, 27, 0},    //
      {0, 37, 3, 3, 0, 10, 50, 27, 1},    // bottom on top
      {0, 38, 3, 3, 0, 10, 50, 27, 0},    //
      {30, 20, 3, 3, 10, 10, 50, 27, 1},  // inside
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scene_overlaps(c.ax, c.ay, c.aw, c.ah, c.bx, c.by, c.bw, c.bh), c.result)
        << c.ax << "," << c.ay << " against " << c.bx << "," << c.by;
  }
}

TEST_F(FrameSteps, FishColumnsTruncateTowardZero) {
  struct Case {
    std::int16_t x_after_step;
    int column;
  };
  // Division truncates, so -5 / 10 is column 0 and -15 / 10 is column -1. Rounding down would give
  // -1 and -2 and shift the fish by a column at the left edge.
  for (const Case c : {Case{-5, 0}, Case{-15, -1}, Case{1234, 123}}) {
    SCOPED_TRACE(c.x_after_step);
    raster::gr_clear(color_water);
    park_actors();
    // The fish moves before it is drawn, so it starts one step of 8 earlier: -13 for the case -5.
    // Its height goes from 500 to 502, which is still row 50.
    fish_table[0] = {.x = static_cast<std::int16_t>(c.x_after_step - 8),
                     .y = 500,
                     .dx = 8,
                     .dy = 2,
                     .variant = 3};
    scene_move_fish();
    EXPECT_EQ(fish_table[0].x, c.x_after_step);
    expect_picture_at(fish_variants_mirrored[3], c.column, 50, fish_width, fish_height, true);
  }
}

TEST_F(FrameSteps, AFishOffTheRightTurnsRoundInTheSameFrame) {
  park_actors();
  fish_table[0] = {.x = 3695, .y = 800, .dx = 10, .dy = 3, .variant = 2};
  raster::rnd_state = 12345;
  // Repeats the draws in the order the code makes them: variant, horizontal speed, vertical speed,
  // its sign, then the random turn with a chance of 2 in 256. Swapping two of them would change
  // the results even though the ranges stayed the same.
  ReferenceRandom random(12345);
  const int variant = random.below(16);
  const int dx = -(random.below(20) + 8);
  int dy = random.below(6) + 2;
  if (random.below(2) != 0) dy = -dy;
  const int y = 800 + dy;
  if ((random.next() & 0xFF) < 2) dy = -dy;
  for (int i = 1; i < fish_count; ++i) random.next();  // the others' turn draws

  scene_move_fish();
  const Fish& fish = fish_table[0];
  // The step past the right edge is not kept, so x stays at 3695, while y already moves by the
  // newly drawn dy.
  EXPECT_EQ(fish.x, 3695);
  EXPECT_EQ(fish.variant, variant);
  EXPECT_EQ(fish.dx, dx);
  EXPECT_TRUE(fish.dx <= -8 && fish.dx >= -27);
  EXPECT_EQ(fish.y, y);
  EXPECT_EQ(fish.dy, dy);
  // Equal states at the end show that the same number of draws was made, including one turn draw
  // for each parked fish.
  EXPECT_EQ(raster::rnd_state, random.state());
}

TEST_F(FrameSteps, AFishAtTheTopTurnsDown) {
  park_actors();
  // A step of 7 would take the fish to 1643, so y is held at 1636 and dy is drawn again as -2 to
  // -7. The horizontal step still happens: 990 is column 99.
  fish_table[0] = {.x = 1000, .y = 1636, .dx = -10, .dy = 7, .variant = 2};
  raster::rnd_state = 999;
  ReferenceRandom random(999);
  int dy = -(random.below(6) + 2);
  if ((random.next() & 0xFF) < 2) dy = -dy;

  scene_move_fish();
  EXPECT_EQ(fish_table[0].y, 1636);
  EXPECT_EQ(fish_table[0].dy, dy);
  EXPECT_EQ(fish_table[0].x, 990);
  expect_picture_at(fish_variants[2], 99, 163, fish_width, fish_height, true);
}

TEST_F(FrameSteps, AFishIsErasedBeforeItMoves) {
  raster::gr_clear(color_water);
  park_actors();
  fish_table[0] = {.x = 1000, .y = 1000, .dx = -20, .dy = 2, .variant = 5};
  scene_fish_over_submarine();  // nothing overlaps a far-off submarine
  scene_move_fish();
  // The first move draws the fish at column 98; the second must erase that picture before drawing
  // at 96. The window checked is larger than the fish so that leftovers on either side are found.
  scene_move_fish();
  // Only the picture at the final place is left: 2 pixels further left.
  for (int y = 90; y < 115; ++y) {
    for (int x = 90; x < 120; ++x) {
      const int c = x - fish_table[0].x / 10;
      // The row comes from the table and not from a fixed number, since a random turn may have
      // reversed dy between the two moves.
      const int r = fish_height - 1 - (y - fish_table[0].y / 10);
      const bool inside = c >= 0 && c < fish_width && r >= 0 && r < fish_height;
      const std::uint8_t want =
          inside && fish_variants[5][static_cast<std::size_t>(r * fish_width + c)] != 0
              ? fish_variants[5][static_cast<std::size_t>(r * fish_width + c)]
              : color_water;
      ASSERT_EQ(screen_at(x, y), want) << x << "," << y;
    }
  }
}

TEST_F(FrameSteps, ABubbleAtTheSurfaceRestartsAtAVentInTheSameFrame) {
  park_actors();
  bubble_table[0] = {.x = 100, .y = 355, .shape = 0, .color = 15};
  raster::gr_state.color = 15;
  // Draws the bubble where the table says it is, at row 355 >> 1 = 177, so that the checks below
  // can tell whether the restart erased it.
  raster::gr_put_bits(bubble_shapes[0], 100, 177, 3, 3);
  raster::rnd_state = 4242;
  ReferenceRandom random(4242);
  // The drift draw is consumed although the bubble then restarts, so it must be made here to keep
  // the later draws in step.
  random.below(3);  // the drift: y becomes 356, a multiple of 4
  const int x = random.below(3) * 100 + 50;
  // Values 6 to 9 of the ten choose the ring, so four restarts in ten give a ring and six a dot.
  const int shape = random.below(10) > 5 ? 1 : 0;

  scene_move_bubbles();
  const Bubble& bubble = bubble_table[0];
  EXPECT_EQ(bubble.x, x);
  EXPECT_EQ(bubble.y, 2 * (weed_height[static_cast<std::size_t>(x)] + 2));
  EXPECT_EQ(bubble.shape, shape);
  EXPECT_EQ(raster::rnd_state, random.state());
  for (int r = 177; r < 180; ++r) {
    for (int c = 99; c < 104; ++c) EXPECT_EQ(screen_at(c, r), color_water) << c << "," << r;
  }
  const int row = bubble.y >> 1;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      // Shifting left by c brings the bit for column c to the top: 0xC0 passes for c = 0 and 1 and
      // fails for c = 2. The first byte is the top row, hence row + 2 - r on the screen.
      if ((bubble_shapes[static_cast<std::size_t>(shape)][static_cast<std::size_t>(r)] << c) &
          0x80) {
        EXPECT_EQ(screen_at(x + c, row + 2 - r), 15);
      }
    }
  }
}

// A bubble is three pixels wide, so 317 drifting right would cover 318 to 320 and leave the
// screen, while 316 ends at 319. On the left, 0 becomes -1 and restarts, but 1 becomes 0 and
// stays.
TEST_F(FrameSteps, BubblesRestartOnlyWhenTheyDriftOffTheScreen) {
  struct Case {
    std::int16_t x;
    int drift_draw;  // rnd_below(3): 0 drifts left, 2 right
    bool restarts;
  };
  for (const Case c :
       {Case{0, 0, true}, Case{1, 0, false}, Case{317, 2, true}, Case{316, 2, false}}) {
    SCOPED_TRACE(c.x);
    park_actors();
    // Height 3 becomes 4, a multiple of 4, so the bubble drifts in this frame.
    bubble_table[0] = {.x = c.x, .y = 3, .shape = 1, .color = 15};
    raster::rnd_state = state_where([&](ReferenceRandom& r) { return r.below(3) == c.drift_draw; });
    scene_move_bubbles();
    const Bubble& bubble = bubble_table[0];
    if (c.restarts) {
      EXPECT_TRUE(bubble.x == 50 || bubble.x == 150 || bubble.x == 250) << bubble.x;
    } else {
      EXPECT_EQ(bubble.x, c.x + c.drift_draw - 1);
      EXPECT_EQ(bubble.y, 4);
    }
  }
}

TEST_F(FrameSteps, ARestartAtTheFirstVentSitsTwoRowsAboveItsWeed) {
  park_actors();
  // Weed 3 rows high puts the bubble on row 3 + 2 = 5, stored in half rows as 10.
  weed_height[50] = 3;
  bubble_table[0] = {.x = 100, .y = 355, .shape = 0, .color = 15};
  // The first draw is the drift and its value does not matter; the second picks the vent, and 0
  // gives column 0 * 100 + 50.
  raster::rnd_state = state_where([](ReferenceRandom& r) {
    r.below(3);
    return r.below(3) == 0;
  });
  scene_move_bubbles();
  EXPECT_EQ(bubble_table[0].x, 50);
  EXPECT_EQ(bubble_table[0].y, 10);
}

TEST_F(FrameSteps, WeedSwaysRightLeftLeftRightEveryThirtySecondFrame) {
  park_actors();
  // Rows 8 and 9 get a pattern that shows which way they moved.
  for (std::int16_t x = 0; x < 320; ++x) {
    for (std::int16_t y : {8, 9}) {
      // Neighbouring columns differ by 7, so a shift by a single pixel is visible and its
      // direction can be told.
      raster::gr_state.color = static_cast<std::int16_t>((x * 7 + y) & 0xFF);
      raster::gr_put_bits(std::array<std::uint8_t, 1>{0x80}, x, y, 1, 1);
    }
  }
  auto row = [](int y) {
    std::array<std::uint8_t, 320> pixels{};
    for (int x = 0; x < 320; ++x) pixels[static_cast<std::size_t>(x)] = screen_at(x, y);
    return pixels;
  };
  auto direction = [](const std::array<std::uint8_t, 320>& before,
                      const std::array<std::uint8_t, 320>& after) {
    std::array<std::uint8_t, 320> right = before, left = before;
    // The column at the end the row moves away from keeps its old pixel: column 0 for a shift to
    // the right, column 319 for one to the left.
    std::copy(before.begin(), before.end() - 1, right.begin() + 1);
    std::copy(before.begin() + 1, before.end(), left.begin());
    return after == right ? 'R' : after == left ? 'L' : '?';
  };
  std::string directions;
  for (int sway = 0; sway < 6; ++sway) {
    const auto before8 = row(8), before9 = row(9);
    // After 31 calls the row must still be in place; the 32nd moves it.
    for (int frame = 1; frame < 32; ++frame) scene_sway_weed();
    ASSERT_EQ(row(8), before8) << "moved early";
    scene_sway_weed();
    directions += direction(before8, row(8));
    EXPECT_EQ(direction(before9, row(9)), directions.back());
  }
  // The cycle is right, left, left, right, so the weed swings to both sides of its resting place
  // and does not wander off. Six sways also show the cycle starting over.
  EXPECT_EQ(directions, "RLLRRL");
}

TEST_F(FrameSteps, TheSwayTakesLowBubblesOffAndPutsThemBack) {
  park_actors();
  raster::gr_state.color = 171;
  raster::gr_hline(0, 319, 9);                                     // weed all along row 9
  bubble_table[0] = {.x = 100, .y = 16, .shape = 0, .color = 15};  // a dot on rows 9 and 10
  raster::gr_state.color = 15;
  raster::gr_put_bits(bubble_shapes[0], 100, 8, 3, 3);
  // One more call reaches 32, so the sway happens at once.
  scene_state.sway_count = 31;
  scene_sway_weed();  // to the right
  // Erasing the dot leaves water at columns 100 and 101, which the sway carries to 101 and 102.
  // The dot is then drawn back at 100 and 101, so 102 stays water and 103 shows the weed that was
  // at 102.
  EXPECT_EQ(screen_at(100, 9), 15);
  EXPECT_EQ(screen_at(101, 9), 15);
  EXPECT_EQ(screen_at(100, 10), 15);
  // The erase left water where the dot was; that water moved, not the dot.
  EXPECT_EQ(screen_at(102, 9), color_water);
  EXPECT_EQ(screen_at(103, 9), 171);
}

TEST_F(FrameSteps, TheBoatPictureFollowsBitTwoOfItsTick) {
  for (int heading : {2, -2}) {
    for (std::int16_t tick = 0; tick < 8; ++tick) {
      SCOPED_TRACE(heading * 100 + tick);
      scene_state.boat_x = 100;
      scene_state.boat_dx = static_cast<std::int16_t>(heading);
      scene_state.boat_tick = tick;
      scene_move_boat();
      // The tick is read before it is incremented: tick 3 still shows frame 1, although it is
      // stored as 4 afterwards. A picture therefore lasts four frames.
      const std::size_t f = tick < 4 ? 1 : 0;
      EXPECT_EQ(scene_state.boat_tick, tick + 1);
      const int x = 100 + heading;
      // The boat is ahead of the skier in both directions. Heading right the skier is at x and the
      // boat 30 further on; heading left the boat is at x and the skier 46 behind it.
      if (heading > 0) {
        expect_picture_at(boat_frames[f], x + 30, 181, boat_width, boat_height, false);
        expect_picture_at(skier_frames[f], x, 181, skier_width, skier_height, false);
      } else {
        expect_picture_at(boat_frames_mirrored[f], x, 181, boat_width, boat_height, false);
        expect_picture_at(skier_frames_mirrored[f], x + 46, 181, skier_width, skier_height, false);
      }
    }
  }
}

TEST_F(FrameSteps, TheBoatTurnsAndCountsOnlyFramesInItsWindow) {
  scene_state.boat_x = 500;
  scene_state.boat_dx = 2;
  scene_state.boat_tick = 0;
  scene_move_boat();  // 502: turns, not drawn
  EXPECT_EQ(scene_state.boat_x, 502);
  // Turning reverses the speed but keeps the step that crossed the limit, so x stays at 502.
  EXPECT_EQ(scene_state.boat_dx, -2);
  EXPECT_EQ(scene_state.boat_tick, 0);
  scene_state.boat_x = -300;
  scene_move_boat();  // -302: turns back
  EXPECT_EQ(scene_state.boat_dx, 2);
  scene_state.boat_x = -82;
  scene_move_boat();  // -80: still outside
  // The tick stands still while the pair is out of sight; it advances only in frames that draw
  // them.
  EXPECT_EQ(scene_state.boat_tick, 0);
  scene_move_boat();  // -78: drawn
  EXPECT_EQ(scene_state.boat_tick, 1);
}

TEST_F(FrameSteps, ThePlaneRestartsFarRightAfterItsBannerHasLeft) {
  const pc::FrameBuffer before = pc::video_memory();
  scene_state.plane_x = -108;
  scene_move_plane();
  // The step to -110 triggers the restart in the same call. The banner flies 30 columns behind the
  // plane, so the limit has to lie far enough left for it to disappear too.
  EXPECT_EQ(scene_state.plane_x, 4000);
  scene_move_plane();
  EXPECT_EQ(scene_state.plane_x, 3998);
  // From 4000 the plane needs (4000 - 320) / 2 = 1840 frames to reach the right edge, and until
  // then nothing is drawn.
  EXPECT_EQ(pc::video_memory(), before);
  scene_state.plane_x = 102;
  scene_move_plane();
  expect_picture_at(plane_image, 100, 188, plane_width, plane_height, false);
  expect_picture_at(banner_image, 130, 189, banner_width, banner_height, false);
}

TEST_F(FrameSteps, TheSubmarineTurnsOffScreenAndWandersInDepth) {
  struct Case {
    std::int16_t x, y, dx;
    int depth_draw;
    std::int16_t want_x, want_y, want_dx;
  };
  const Case cases[] = {
      {801, 100, 2, 0, 799, 100, -2}, {-801, 100, -2, 0, -799, 100, 2},
      {800, 100, 2, 0, 802, 100, 2},  {0, 100, 2, 1, 2, 101, 2},
      {0, 145, 2, 1, 2, 145, 2},      {0, 100, -2, 2, -2, 99, -2},
      {0, 30, -2, 2, -2, 30, -2},     {0, 100, 2, 7, 2, 100, 2},
  };
  // The turn is decided before the step, so 801 heading right goes back to 799, while 800 still
  // moves on to 802. Draw 1 raises the submarine by a row and draw 2 lowers it, within 30 to 145;
  // the other draws tried leave its depth alone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x * 1000 + c.y);
    scene_state.submarine_x = c.x;
    scene_state.submarine_y = c.y;
    scene_state.submarine_dx = c.dx;
    raster::rnd_state =
        state_where([&](ReferenceRandom& r) { return r.below(10) == c.depth_draw; });
    scene_move_submarine();
    EXPECT_EQ(scene_state.submarine_x, c.want_x);
    EXPECT_EQ(scene_state.submarine_y, c.want_y);
    EXPECT_EQ(scene_state.submarine_dx, c.want_dx);
  }
  for (std::int16_t dx : {2, -2}) {
    scene_state.submarine_x = 100;
    scene_state.submarine_y = 60;
    scene_state.submarine_dx = dx;
    scene_move_submarine();
    expect_picture_at(dx > 0 ? submarine_image : submarine_mirrored, 100 + dx,
                      scene_state.submarine_y, submarine_width, submarine_height, false);
  }
}

TEST_F(FrameSteps, FishAndBubblesOverlappingTheSubmarineAreDrawnOnTop) {
  park_actors();
  scene_state.submarine_x = 100;
  scene_state.submarine_y = 100;
  raster::gr_put_image(submarine_image, 100, 100, submarine_width, submarine_height);
  // Serves as the reference for the pixels beside the submarine, which must not change when the
  // overlapping actors are drawn over it.
  const pc::FrameBuffer with_submarine = pc::video_memory();
  fish_table[0] = {.x = 1200, .y = 1050, .dx = -10, .dy = 2, .variant = 9};  // over it
  fish_table[1] = {.x = 1670, .y = 1050, .dx = -10, .dy = 2, .variant = 9};  // one column clear
  bubble_table[0] = {.x = 120, .y = 230, .shape = 0, .color = 15};           // over it
  // The bubble's right edge is 96 + 3 = 99, short of 100. At 97 it would touch, and touching
  // counts as overlapping.
  bubble_table[1] = {.x = 96, .y = 230, .shape = 0, .color = 15};            // one column clear
  scene_fish_over_submarine();
  scene_bubbles_over_submarine();
  expect_picture_at(fish_variants[9], 120, 105, fish_width, fish_height, true);
  // Height 230 is row 115. The dot leaves its bottom row empty, so its pixels start at row 116.
  EXPECT_EQ(screen_at(120, 116), 15);
  for (int y = 100; y < 130; ++y) {
    for (int x = 90; x < 100; ++x) {
      // Video memory stores the top row first, so screen row 100 is memory row 199 - 100 = 99.
      ASSERT_EQ(screen_at(x, y), with_submarine[static_cast<std::size_t>((199 - y) * 320 + x)]);
    }
    for (int x = 167; x < 185; ++x) {
      ASSERT_EQ(screen_at(x, y), with_submarine[static_cast<std::size_t>((199 - y) * 320 + x)]);
    }
  }
}

TEST_F(FrameSteps, AnExtendedKeyEndsTheLoopOneFrameLater) {
  pc::type_key(pc::key_word(0x3B, 0));  // F1
  // An ordinary key ends the scene in the frame that polls it, but a key word with a zero
  // character byte takes one more frame, so this one must still return true.
  EXPECT_TRUE(scene_frame());
  EXPECT_FALSE(scene_frame());
  // The text mode is already back when scene_frame returns false, without a call to finish.
  EXPECT_EQ(pc::get_video_mode(), pc::mode_text_80x25);
}

}  // namespace
