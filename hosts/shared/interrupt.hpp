// Ending a run from outside. While a host runs a program, a signal only
// notes that an end was asked for (pc/process/signals.hpp); between frames
// the host then types Esc, frame after frame, so that the program gives the
// display back and ends through its own path. A program that has not ended
// after a grace period has its loop stopped by the host, and its finish
// runs anyway.
#pragma once

#include <chrono>

#include "mode13/pc/process/signals.hpp"

namespace hosts {

using mode13::add_forced_end_hook;
using mode13::ForcedEndHook;
using mode13::interrupt_deadline;
using mode13::interrupt_requested;
using mode13::InterruptSignals;
using mode13::remove_on_forced_end;
using mode13::request_interrupt;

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
  // An end asked for by the host itself (its window was closed): handled
  // as a signal is, until the program ends.
  void request() { requested_ = true; }
  // Ends the program with Esc once a signal came or the host asked; true
  // once the grace is over and the loop should stop.
  bool before_frame() { return (requested_ || interrupt_requested()) && end_.before_frame(); }

 private:
  bool requested_ = false;
  EndWithEsc end_;
};

}  // namespace hosts
