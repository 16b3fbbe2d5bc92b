#include "mode13/pc/process/signals.hpp"

#include <limits.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <ctime>

namespace mode13 {
namespace {

constexpr std::array handled_signals{SIGINT, SIGTERM, SIGHUP};
// Those whose default ends the process too but which ask for no orderly
// end: nobody sends them to stop a run politely (SIGQUIT, a CPU or file
// limit, a profiler's timer), so they end it at once, tidily. SIGALRM is
// the deadline's own and is handled there.
constexpr std::array fatal_signals{SIGQUIT, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF,
                                   SIGXCPU, SIGXFSZ, SIGPWR,  SIGSYS,    SIGSTKFLT};

volatile std::sig_atomic_t end_asked_for = 0;  // the first signal's number; 0: none
constexpr std::int64_t second_signal_gap_ns = 200'000'000;

// The files to remove on a forced end, each with a flag saying its path is
// complete.
constexpr std::size_t removal_places = 4;
char removal_paths[removal_places][PATH_MAX] = {};
volatile std::sig_atomic_t removal_set[removal_places] = {};

std::array<ForcedEndHook, 4> hooks{};
volatile std::sig_atomic_t hook_count = 0;

int nesting = 0;
std::array<struct sigaction, handled_signals.size()> previous{};
std::array<bool, handled_signals.size()> installed{};
std::array<struct sigaction, fatal_signals.size()> previous_fatal{};
std::array<bool, fatal_signals.size()> installed_fatal{};
struct sigaction previous_alarm {};

// Ends the process now, as the signal's default would, after the clean-up
// that cannot wait.
[[noreturn]] void end_at_once(int signal) {
  for (std::size_t i = 0; i < removal_places; ++i) {
    if (removal_set[i] != 0) ::unlink(removal_paths[i]);
  }
  for (int i = 0; i < hook_count; ++i) hooks[static_cast<std::size_t>(i)]();
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);  // a signal whose default does not end the process
}

// When the first signal came, in monotonic nanoseconds.
volatile std::int64_t first_signal_at = 0;

std::int64_t monotonic_ns() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Only async-signal-safe work in here. One sender may deliver a signal
// twice at once (timeout(1) signals the process and its group): a second
// one counts only when it comes a moment later, as a person sends it.
extern "C" void note_end_asked_for(int signal) {
  const std::int64_t now = monotonic_ns();
  if (end_asked_for != 0) {
    if (now - first_signal_at >= second_signal_gap_ns) end_at_once(end_asked_for);
    return;
  }
  end_asked_for = signal;
  first_signal_at = now;
  ::alarm(static_cast<unsigned>(interrupt_deadline.count()));
}

// The deadline after an end asked for, or a SIGALRM from outside.
extern "C" void deadline_passed(int) { end_at_once(end_asked_for != 0 ? end_asked_for : SIGALRM); }

extern "C" void end_now(int signal) { end_at_once(signal); }

bool ignored(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

void install(int signal, void (*handler)(int), struct sigaction& before) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (const int other : handled_signals) sigaddset(&action.sa_mask, other);
  for (const int other : fatal_signals) sigaddset(&action.sa_mask, other);
  sigaddset(&action.sa_mask, SIGALRM);
  // Restarted system calls: a write to standard error is not cut short.
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, &before);
}

}  // namespace

InterruptSignals::InterruptSignals() {
  if (nesting++ > 0) return;
  end_asked_for = 0;
  for (std::size_t i = 0; i < handled_signals.size(); ++i) {
    sigaction(handled_signals[i], nullptr, &previous[i]);
    installed[i] = !ignored(previous[i]);
    if (installed[i]) install(handled_signals[i], note_end_asked_for, previous[i]);
  }
  install(SIGALRM, deadline_passed, previous_alarm);
  for (std::size_t i = 0; i < fatal_signals.size(); ++i) {
    sigaction(fatal_signals[i], nullptr, &previous_fatal[i]);
    installed_fatal[i] = !ignored(previous_fatal[i]);
    if (installed_fatal[i]) install(fatal_signals[i], end_now, previous_fatal[i]);
  }
}

InterruptSignals::~InterruptSignals() {
  if (--nesting > 0) return;
  ::alarm(0);
  sigaction(SIGALRM, &previous_alarm, nullptr);
  for (std::size_t i = 0; i < fatal_signals.size(); ++i) {
    if (installed_fatal[i]) sigaction(fatal_signals[i], &previous_fatal[i], nullptr);
  }
  for (std::size_t i = 0; i < handled_signals.size(); ++i) {
    if (installed[i]) sigaction(handled_signals[i], &previous[i], nullptr);
  }
}

bool interrupt_requested() { return end_asked_for != 0; }

void request_interrupt() { end_asked_for = SIGTERM; }

int remove_on_forced_end(const char* path) {
  if (path == nullptr || std::strlen(path) >= PATH_MAX) return -1;
  for (std::size_t i = 0; i < removal_places; ++i) {
    if (removal_set[i] != 0) continue;
    std::strcpy(removal_paths[i], path);
    removal_set[i] = 1;
    return static_cast<int>(i);
  }
  return -1;
}

void keep_on_forced_end(int which) {
  if (which >= 0 && which < static_cast<int>(removal_places)) removal_set[which] = 0;
}

void add_forced_end_hook(ForcedEndHook hook) {
  if (hook_count < static_cast<int>(hooks.size())) {
    hooks[static_cast<std::size_t>(hook_count)] = hook;
    hook_count = hook_count + 1;
  }
}

}  // namespace mode13
