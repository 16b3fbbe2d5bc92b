// A steady schedule of frame ticks: tick n falls at origin + n / fps, so
// rounding never adds up to drift; a host that has fallen more than a whole
// frame behind starts the schedule afresh instead of bursting to catch up.
#pragma once

#include <chrono>
#include <cstdint>

namespace hosts {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  // frames_per_second is taken within 1..1000.
  explicit FramePacer(int frames_per_second);

  // Called when a frame is done at now: the instant to sleep until before
  // the next frame (now or earlier means go on at once). The first call
  // starts the schedule.
  Clock::time_point next_tick(Clock::time_point now);

 private:
  Clock::time_point tick(std::int64_t n) const;

  std::int64_t frames_per_second_;
  bool started_ = false;
  Clock::time_point origin_{};
  std::int64_t ticks_ = 0;
};

}  // namespace hosts
