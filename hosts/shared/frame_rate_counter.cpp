/*
 * Counts frames after a first call that only starts the clock, and renews the text once a second
 * or more has passed.
 */
#include "mode13/hosts/shared/frame_rate_counter.hpp"

#include <cstdio>

namespace hosts {

bool FrameRateCounter::frame_shown(Clock::time_point now) {
  if (!started_) {
    started_ = true;
    since_ = now;
    // Not counted, so frames_ counts intervals: 71 calls 1/70 s apart give 70.0.
    return false;
  }
  ++frames_;
  const std::chrono::duration<double> elapsed = now - since_;
  if (elapsed < std::chrono::seconds(1)) return false;
  char text[32];
  std::snprintf(text, sizeof text, "FPS: %.1f", static_cast<double>(frames_) / elapsed.count());
  since_ = now;
  frames_ = 0;
  if (text_ == text) return false;
  text_ = text;
  return true;
}

}  // namespace hosts
