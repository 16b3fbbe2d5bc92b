#include "hosts/shared/interrupt.hpp"

#include "pc/host/keyboard.hpp"
#include "pc/keyboard.hpp"

namespace hosts {
namespace {

volatile std::sig_atomic_t end_asked_for = 0;

// Only a flag: nothing else is safe inside a signal handler.
extern "C" void note_end_asked_for(int) { end_asked_for = 1; }

void install(int signal, struct sigaction& previous) {
  struct sigaction action {};
  action.sa_handler = note_end_asked_for;
  sigemptyset(&action.sa_mask);
  // Restarted system calls: a write to standard error is not cut short.
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, &previous);
}

}  // namespace

InterruptSignals::InterruptSignals() {
  end_asked_for = 0;
  install(SIGINT, previous_interrupt_);
  install(SIGTERM, previous_terminate_);
}

InterruptSignals::~InterruptSignals() {
  sigaction(SIGINT, &previous_interrupt_, nullptr);
  sigaction(SIGTERM, &previous_terminate_, nullptr);
}

bool interrupt_requested() { return end_asked_for != 0; }

void request_interrupt() { end_asked_for = 1; }

bool EndWithEsc::before_frame() {
  const auto now = std::chrono::steady_clock::now();
  if (frames_ == 0) first_at_ = now;
  if (frames_ >= quit_grace_frames || now - first_at_ >= quit_grace_time) return true;
  ++frames_;
  pc::type_key(pc::key_escape);
  return false;
}

}  // namespace hosts
