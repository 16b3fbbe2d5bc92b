#include "mode13/hosts/shared/frame_pacer.hpp"

#include <gtest/gtest.h>

namespace {

using hosts::FramePacer;
using Clock = FramePacer::Clock;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

TEST(FramePacer, TicksFollowTheScheduleWithoutDrift) {
  FramePacer pacer(70);
  const Clock::time_point origin{};
  Clock::time_point tick = pacer.next_tick(origin);
  EXPECT_EQ(tick - origin, nanoseconds(1'000'000'000 / 70));
  // Frames that finish early or a little late keep the schedule.
  for (int n = 2; n <= 70 * 60; ++n) {
    const Clock::time_point done = tick + (n % 3 == 0 ? milliseconds(5) : -milliseconds(3));
    tick = pacer.next_tick(done);
  }
  // After a minute of frames the tick is exactly a minute on.
  EXPECT_EQ(tick - origin, std::chrono::seconds(60));
}

TEST(FramePacer, FarBehindStartsAfreshInsteadOfBursting) {
  FramePacer pacer(50);  // 20 ms
  const Clock::time_point origin{};
  pacer.next_tick(origin);  // 20 ms
  const Clock::time_point stalled = origin + milliseconds(500);
  EXPECT_EQ(pacer.next_tick(stalled), stalled);  // go on now, not 24 frames at once
  EXPECT_EQ(pacer.next_tick(stalled + milliseconds(1)), stalled + milliseconds(20));
  EXPECT_EQ(pacer.next_tick(stalled + milliseconds(21)), stalled + milliseconds(40));
}

TEST(FramePacer, RatesAreTakenWithinOneToAThousand) {
  const Clock::time_point origin{};
  FramePacer zero(0);
  EXPECT_EQ(zero.next_tick(origin) - origin, std::chrono::seconds(1));
  FramePacer huge(1'000'000);
  EXPECT_EQ(huge.next_tick(origin) - origin, milliseconds(1));
}

}  // namespace
