/*
 * Checks the arithmetic that fits a recording's frames to a display of 70 screens a second, and
 * the shape and level values worked out for a video. A rate maps a screen's number to the tick at
 * which a kept frame begins, or to nothing when that screen is skipped. The tests look at a rate
 * from both sides: the list of screens it keeps, and the number of frames that fit in a run of
 * screens.
 */
#include "mode13/images/recording_rate.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "mode13/images/video_writer.hpp"

namespace {

using mode13::RecordingRate;

// The program frames whose screens a rate keeps, among the first count.
std::vector<long> kept(const RecordingRate& rate, long count) {
  std::vector<long> frames;
  for (long f = 0; f < count; ++f) {
    // This asks whether there is a value, not whether it is non-zero: screen 0 begins at tick 0
    // and still counts as kept.
    if (rate.frame_starting_at(f)) frames.push_back(f);
  }
  return frames;
}

TEST(RecordingRate, EveryKthScreenIsTimedInSeventieths) {
  const RecordingRate rate = RecordingRate::every(3);
  EXPECT_EQ(rate.ticks_per_second(), 70);
  EXPECT_EQ(kept(rate, 10), (std::vector<long>{0, 3, 6, 9}));
  EXPECT_EQ(rate.frame_starting_at(6), 6);
  EXPECT_EQ(rate.frames_within(10), 4);
  EXPECT_EQ(rate.screen_start(10), 10);
}

TEST(RecordingRate, FramesASecondKeepTheScreenShownWhenEachBegins) {
  // 60 a second: frame k begins at 7k ticks of 1/420 s, screen f shows from
  // 6f ticks: screen 6 (36..41) holds no frame's start, screen 7 frame 6's.
  const RecordingRate sixty = RecordingRate::per_second(60);
  EXPECT_EQ(sixty.ticks_per_second(), 420);
  EXPECT_EQ(kept(sixty, 14), (std::vector<long>{0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(sixty.frame_starting_at(7), 42);
  EXPECT_EQ(sixty.frame_starting_at(6), std::nullopt);
  EXPECT_EQ(sixty.frames_within(70), 60);
  EXPECT_EQ(sixty.frames_within(100), 86);  // 100/70 s holds frames 0..85
  EXPECT_EQ(sixty.screen_start(100), 600);

  const RecordingRate thirty = RecordingRate::per_second(30);
  // In ticks of 1/210 s a screen lasts 3 and a frame 7, so frames begin at 0, 7, 14 and 21, inside
  // screens 0, 2, 4 and 7.
  EXPECT_EQ(kept(thirty, 8), (std::vector<long>{0, 2, 4, 7}));
  EXPECT_EQ(thirty.frames_within(700), 300);
  // The screen's own rate keeps every screen.
  EXPECT_EQ(kept(RecordingRate::per_second(70), 5), (std::vector<long>{0, 1, 2, 3, 4}));
}

TEST(RecordingRate, RatesBeyondTheScreensOrBelowOneAreRefused) {
  EXPECT_TRUE(RecordingRate::per_second(70).is_valid());
  EXPECT_FALSE(RecordingRate::per_second(71).is_valid());
  EXPECT_FALSE(RecordingRate::per_second(0).is_valid());
  EXPECT_FALSE(RecordingRate::every(0).is_valid());
}

// The aspect is 4 x height over 3 x width in lowest terms: 320 x 200 gives 800/960, which is 5/6.
TEST(VideoShape, EverySizeShowsAt4To3) {
  const struct {
    int width, height, num, den;
  } cases[] = {{320, 200, 5, 6}, {1600, 1200, 1, 1}, {640, 400, 5, 6},
               {640, 480, 1, 1}, {320, 240, 1, 1},   {1920, 1080, 3, 4}};
  for (const auto& c : cases) {
    const auto aspect = mode13::sample_aspect_for_4_3(c.width, c.height);
    EXPECT_EQ(aspect.num, c.num) << c.width << " x " << c.height;
    EXPECT_EQ(aspect.den, c.den) << c.width << " x " << c.height;
  }
}

// Levels are written times ten, 42 for 4.2. Macroblocks count whole, so 200 lines take 13 rows of
// 16.
TEST(VideoShape, H264LevelIsTheLowestThatTakesTheSizeAndRate) {
  const struct {
    int width, height;
    long fps;
    int level;
  } cases[] = {
      {1600, 1200, 70, 50},  // 525,000 macroblocks a second: past 4.2's 522,240
      {1600, 1200, 60, 42}, {1600, 1200, 30, 40}, {960, 720, 30, 31},
      {640, 480, 60, 31},   {640, 480, 30, 30},   {320, 200, 70, 21},
      {320, 200, 35, 13},   {4096, 200, 10, 40},  // 256 macroblocks across: sqrt(8 x 8,192)
      {4096, 4096, 70, 61},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mode13::h264_level_for(c.width, c.height, RecordingRate::per_second(c.fps)), c.level)
        << c.width << " x " << c.height << " at " << c.fps;
  }
}

}  // namespace
