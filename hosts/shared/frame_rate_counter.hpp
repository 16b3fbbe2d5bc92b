// The frame rate a host shows over its picture when asked (--fps), as
// screensaver hacks do: frames shown over the last second or so, in a
// line of text that changes once a second.
#pragma once

#include <chrono>
#include <string>

namespace hosts {

class FrameRateCounter {
 public:
  using Clock = std::chrono::steady_clock;

  // A frame was shown at now. True when the text changed.
  bool frame_shown(Clock::time_point now);
  // "FPS: 70.0"; "FPS: -" until a second has passed.
  const std::string& text() const { return text_; }

 private:
  bool started_ = false;
  Clock::time_point since_{};
  long frames_ = 0;  // shown since since_
  std::string text_ = "FPS: -";
};

}  // namespace hosts
