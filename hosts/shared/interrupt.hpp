// Ending a run from outside. While a host runs a program, SIGINT, SIGTERM
// and SIGHUP (a closed terminal) only note that an end was asked for;
// between frames the host then types Esc, frame after frame, so that the
// program gives the display back and ends through its own path. A program
// that has not ended after a grace period has its loop stopped by the
// host, and its finish runs anyway.
//
// A second signal while the first is still pending (and at least 200 ms
// after it) ends the process at once, as does the first when the run has not ended
// interrupt_deadline after it (a host blocked where it cannot see the flag, such as in a call to a
// display server that does not answer): the file registered with remove_on_forced_end is removed
// and the forced-end hooks run first.
#pragma once

#include <chrono>
#include <csignal>

namespace hosts {

// While alive, SIGINT, SIGTERM and SIGHUP set the end-asked-for flag
// (cleared when the outermost one is made). A signal ignored when it is
// made stays ignored (a background job, nohup). The handlers found before
// are put back when it goes. Nested ones share the outermost's handlers.
class InterruptSignals {
 public:
  InterruptSignals();
  ~InterruptSignals();
  InterruptSignals(const InterruptSignals&) = delete;
  InterruptSignals& operator=(const InterruptSignals&) = delete;
};

// Whether a signal came since the handlers were installed.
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
// After this the process ends at once, however far the run got.
inline constexpr std::chrono::seconds interrupt_deadline{5};

// The file (a temporary one, unfinished) to remove if the process is ended
// at once; nullptr: none. The path is copied; one file at a time.
void remove_on_forced_end(const char* path);

// Run, inside the signal handler, before a forced end: only
// async-signal-safe work (putting a terminal back, say). Up to 4.
using ForcedEndHook = void (*)();
void add_forced_end_hook(ForcedEndHook hook);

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
