/*
 * Checks that a Sprite draws its picture like a transparent blit and puts back the screen it
 * covered when hidden or moved. Each test keeps a copy of a noisy screen and expects it back
 * exactly, so one wrongly restored pixel shows. Overlapping sprites must be hidden in the reverse
 * order of showing, since each saves whatever is on the screen at that moment.
 */
#include "mode13/raster/draw/sprite.hpp"

#include <gtest/gtest.h>

#include "draw_test_support.hpp"
#include "mode13/raster/draw/blit.hpp"

namespace {

using namespace draw_test;
using draw::Sprite;
using draw::Surface;
using raster_test::pixel;
using SpriteTest = DrawTest;

// A 40 x 25 picture: a frame of colour 7 round a see-through middle with
// a bar of colour 8 across it.
Surface picture() {
  Surface s(40, 25, 0);
  for (int y = 0; y < 25; ++y) {
    for (int x = 0; x < 40; ++x) {
      if (x == 0 || y == 0 || x == 39 || y == 24) s.set_pixel(x, y, 7);
      // Comes after the frame, so the bar also takes the frame's pixels at both ends of row 12.
      if (y == 12) s.set_pixel(x, y, 8);
    }
  }
  return s;
}

TEST_F(SpriteTest, HidingPutsBackWhatWasUnderIt) {
  // At x -39 only the picture's last column is on the screen, at (319, 199) a single pixel, and at
  // x 400 nothing.
  const int places[][2] = {{100, 80}, {-20, -10}, {300, 190}, {-39, 100}, {319, 199}, {400, 10}};
  for (const raster::ClipWindow clip : clip_windows) {
    for (const auto& place : places) {
      raster_test::fill_noise(1);
      raster::gr_state.clip = clip;
      const pc::FrameBuffer before = pc::video_memory();
      Sprite sprite(picture());
      sprite.show(place[0], place[1]);
      // Drawn as a transparent blit would draw it.
      const pc::FrameBuffer shown = pc::video_memory();
      // The reference blit needs the untouched screen; the sprite's own result is put back
      // afterwards so that hide works on what show left.
      pc::video_memory() = before;
      draw::blit_to_screen(picture(), place[0], place[1], draw::Blend::Transparent);
      EXPECT_TRUE(shown == pc::video_memory()) << place[0] << "," << place[1];
      pc::video_memory() = shown;
      // Another clip window by the time it is hidden changes nothing.
      raster::gr_set_clip(0, 0, 1, 1);
      sprite.hide();
      EXPECT_FALSE(sprite.shown());
      EXPECT_TRUE(pc::video_memory() == before) << place[0] << "," << place[1];
      sprite.hide();  // not shown: nothing
      EXPECT_TRUE(pc::video_memory() == before);
    }
  }
}

TEST_F(SpriteTest, MovingLeavesNoTrail) {
  raster_test::fill_noise(2);
  const pc::FrameBuffer before = pc::video_memory();
  Sprite sprite(picture());
  // Steps of 13 and 7 are smaller than the picture, so successive places overlap and the old one
  // must be restored before the new background is saved. The last place, (347, -13), is off the
  // screen, yet the sprite still counts as shown.
  for (int step = 0; step < 30; ++step) sprite.move(-30 + step * 13, 190 - step * 7);
  EXPECT_TRUE(sprite.shown());
  sprite.hide();
  EXPECT_TRUE(pc::video_memory() == before);
}

TEST_F(SpriteTest, OverlappingSpritesHiddenInReverseOrder) {
  raster_test::fill_noise(3);
  const pc::FrameBuffer before = pc::video_memory();
  Sprite a(picture()), b(picture()), c(picture());
  a.show(100, 100);
  b.show(110, 105);
  c.show(95, 112);
  EXPECT_EQ(pixel(100, 100), 7);
  // The background saved by c holds parts of a and b, so hiding a first would let a later hide
  // paint them back.
  c.hide();
  b.hide();
  a.hide();
  EXPECT_TRUE(pc::video_memory() == before);
}

TEST_F(SpriteTest, AnEmptyPictureSavesAndDrawsNothing) {
  raster_test::fill_noise(4);
  const pc::FrameBuffer before = pc::video_memory();
  Sprite sprite;
  sprite.show(10, 10);
  EXPECT_TRUE(sprite.saved().empty());
  sprite.hide();
  EXPECT_TRUE(pc::video_memory() == before);
}

}  // namespace
