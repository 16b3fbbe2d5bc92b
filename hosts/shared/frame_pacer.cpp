#include "mode13/hosts/shared/frame_pacer.hpp"

#include <algorithm>

namespace hosts {

FramePacer::FramePacer(int frames_per_second)
    : frames_per_second_(std::clamp(frames_per_second, 1, 1000)) {}

FramePacer::Clock::time_point FramePacer::tick(std::int64_t n) const {
  using std::chrono::nanoseconds;
  // n * 1e9 stays far inside 64 bits for centuries of frames.
  return origin_ + std::chrono::duration_cast<Clock::duration>(
                       nanoseconds(n * 1'000'000'000 / frames_per_second_));
}

FramePacer::Clock::time_point FramePacer::next_tick(Clock::time_point now) {
  if (!started_) {
    started_ = true;
    origin_ = now;
    ticks_ = 0;
  }
  ++ticks_;
  const Clock::time_point next = tick(ticks_);
  if (now >= tick(ticks_ + 1)) {  // a whole frame behind: start afresh
    origin_ = now;
    ticks_ = 0;
    return now;
  }
  return next;
}

}  // namespace hosts
