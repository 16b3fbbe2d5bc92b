// Ending a run from outside. While a host runs a program, SIGINT and SIGTERM
// only note that an end was asked for; between frames the host then types
// Esc, frame after frame, so that the program gives the display back and
// ends through its own path. A program that has not ended after a grace
// period has its loop stopped by the host, and its finish runs anyway.
#pragma once

#include <chrono>
#include <csignal>

namespace hosts {

// While alive, SIGINT and SIGTERM set the end-asked-for flag (cleared when
// it is made); the handlers found before are put back when it goes.
class InterruptSignals {
 public:
  InterruptSignals();
  ~InterruptSignals();
  InterruptSignals(const InterruptSignals&) = delete;
  InterruptSignals& operator=(const InterruptSignals&) = delete;

 private:
  struct sigaction previous_interrupt_ {};
  struct sigaction previous_terminate_ {};
};

// Whether SIGINT or SIGTERM came since the handlers were installed.
bool interrupt_requested();
// What the handlers do, for hosts' tests.
void request_interrupt();

// How long a program gets to end once a host types Esc for it, whatever the
// reason (a signal, the end of a screenshot or a recording): 2 seconds of a
// window at 70 frames per second, and never more than 2 seconds. A program
// that ignores Esc has its loop stopped then.
inline constexpr long quit_grace_frames = 140;
inline constexpr std::chrono::seconds quit_grace_time{2};

// Ending a program as a user would, called before each frame's poll once the
// host wants the program to end.
class EndWithEsc {
 public:
  // Types Esc (a full buffer drops it, so it comes again each frame); true
  // once the grace is over and the loop should stop.
  bool before_frame();

 private:
  long frames_ = 0;  // frames since the first Esc
  std::chrono::steady_clock::time_point first_at_{};
};

// A host's side of an asked-for end, called before each frame's poll.
class InterruptedRun {
 public:
  // Ends the program with Esc once SIGINT or SIGTERM came; true once the
  // grace is over and the loop should stop.
  bool before_frame() { return interrupt_requested() && end_.before_frame(); }

 private:
  EndWithEsc end_;
};

}  // namespace hosts
