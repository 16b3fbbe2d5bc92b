// Program frames from the browser's animation callbacks: frame n falls due
// at n / 70 s after the schedule started, whatever the display's refresh
// rate, so 60, 120 or 144 callbacks a second all give exactly 70 frames a
// second. A pause (a hidden page, a stalled tab) restarts the schedule
// instead of bursting to catch up.
#pragma once

namespace hosts {

class FrameClock {
 public:
  // A gap between callbacks longer than this is taken as a pause.
  static constexpr double longest_gap_ms = 250.0;

  explicit FrameClock(int frames_per_second = 70);

  // The frames due at now_ms (the callback's timestamp, milliseconds). The
  // first call after construction or pause() starts the schedule and gives 0.
  int frames_due(double now_ms);

  // The next call starts the schedule afresh.
  void pause();

 private:
  int frames_per_second_;
  bool started_ = false;
  double origin_ms_ = 0;
  double last_ms_ = 0;
  long long frames_given_ = 0;
};

}  // namespace hosts
