#include "mode13/hosts/web/frame_clock.hpp"

#include <gtest/gtest.h>

namespace {

// Frames given by callbacks every 1000 / refresh ms for seconds.
long frames_over(hosts::FrameClock& clock, double refresh_hz, double seconds, double start_ms = 0) {
  long frames = 0;
  const long callbacks = static_cast<long>(refresh_hz * seconds);
  for (long i = 0; i <= callbacks; ++i)
    frames += clock.frames_due(start_ms + i * 1000.0 / refresh_hz);
  return frames;
}

TEST(FrameClock, SeventyFramesASecondAtAnyRefreshRate) {
  for (const double hz : {30.0, 60.0, 75.0, 120.0, 144.0, 240.0}) {
    hosts::FrameClock clock;
    EXPECT_EQ(frames_over(clock, hz, 10), 700) << hz << " Hz";
  }
  // 599 callbacks of a 59.94 Hz display end 6.7 ms short of 10 s.
  hosts::FrameClock ntsc;
  EXPECT_EQ(frames_over(ntsc, 59.94, 10), 699);
}

TEST(FrameClock, APauseRestartsWithoutCatchingUp) {
  hosts::FrameClock clock;
  EXPECT_EQ(frames_over(clock, 60, 1), 70);
  // Hidden for five seconds: the rAF callbacks stop, then come back.
  EXPECT_EQ(clock.frames_due(6000), 0);
  EXPECT_EQ(frames_over(clock, 60, 1, 6000), 70);
  // Told of the pause (the page was hidden) before a short gap.
  clock.pause();
  EXPECT_EQ(clock.frames_due(7100), 0);
  EXPECT_EQ(clock.frames_due(7100 + 1000.0 / 70), 1);
}

TEST(FrameClock, TimeGoingBackRestarts) {
  hosts::FrameClock clock;
  clock.frames_due(1000);
  EXPECT_EQ(clock.frames_due(500), 0);
  EXPECT_EQ(clock.frames_due(500 + 100), 7);
}

}  // namespace
