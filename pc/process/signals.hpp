// Ending a process from outside, as the process itself sees it. While an
// InterruptSignals lives, SIGINT, SIGTERM and SIGHUP (a closed terminal) only
// note that an end was asked for, and whoever runs the work looks at the
// flag when it can (a host between frames) and ends through its own path.
//
// A second signal while the first is still pending (and at least 200 ms
// after it) ends the process at once, as does the first when the work has
// not ended interrupt_deadline after it (a host blocked where it cannot see
// the flag, such as in a call to a display server that does not answer): the
// file registered with remove_on_forced_end is removed and the forced-end
// hooks run first.
//
// The other catchable signals whose default ends the process (SIGQUIT,
// SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPWR,
// SIGSYS, SIGSTKFLT) end it at once, with the same clean-up first, and the
// status the signal gives by default. One ignored when the handlers are
// installed (SIGXFSZ, by start_process) stays ignored.
#pragma once

#include <chrono>
#include <csignal>

namespace mode13 {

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
// What the handlers do, for an end asked for from inside and for tests.
void request_interrupt();

// After this the process ends at once, however far the run got.
inline constexpr std::chrono::seconds interrupt_deadline{5};

// A file (a temporary one, unfinished) to remove if the process is ended
// at once, up to 4 at a time (a recording and a screenshot beside it). The
// path is copied. The number returned is for keep_on_forced_end; -1: the
// path is too long or 4 are held.
int remove_on_forced_end(const char* path);
// The file remove_on_forced_end gave which for is to stay: it is complete,
// or gone. -1: none.
void keep_on_forced_end(int which);

// Run, inside the signal handler, before a forced end: only
// async-signal-safe work (putting a terminal back, say). Up to 4.
using ForcedEndHook = void (*)();
void add_forced_end_hook(ForcedEndHook hook);

}  // namespace mode13
