/*
 * Counts the frames due since an origin and hands out what earlier calls have not.
 */
#include "mode13/hosts/web/frame_clock.hpp"

#include <algorithm>
#include <cmath>

namespace hosts {

FrameClock::FrameClock(int frames_per_second)
    : frames_per_second_(std::clamp(frames_per_second, 1, 1000)) {}

int FrameClock::frames_due(double now_ms) {
  if (!started_ || now_ms - last_ms_ > longest_gap_ms || now_ms < last_ms_) {
    started_ = true;
    origin_ms_ = now_ms;
    last_ms_ = now_ms;
    frames_given_ = 0;
    return 0;
  }
  last_ms_ = now_ms;
  // Counted from the origin, so rounding never adds up to drift.
  const auto due =
      static_cast<long long>(std::floor((now_ms - origin_ms_) * frames_per_second_ / 1000.0));
  // At 70 a second, calls 10, 20 and 30 ms after the origin count 0, 1 and 2 due, so they give 0,
  // 1 and 1.
  const long long n = due - frames_given_;
  frames_given_ = due;
  return static_cast<int>(std::max(n, 0LL));
}

void FrameClock::pause() { started_ = false; }

}  // namespace hosts
