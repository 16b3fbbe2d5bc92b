/*
 * Moves one press of Alt through four states: key and focus events pick an owner, while seen,
 * called once a frame, starts a press they missed, times it and ends it.
 */
#include "mode13/hosts/shared/alt_gate.hpp"

namespace hosts {

void AltGate::pressed(Clock::time_point now) {
  if (state_ != State::up) return;
  state_ = State::pending;
  since_ = now;
}

void AltGate::host_key() {
  if (state_ != State::up) state_ = State::host;
}

void AltGate::program_key() {
  if (state_ == State::pending) state_ = State::program;
}

// Set even with Alt up; the next seen that finds it released returns to up.
void AltGate::focus_changed() { state_ = State::host; }

bool AltGate::seen(bool held, Clock::time_point now) {
  if (!held) {
    // A tap shorter than the grace shows once, when it ends.
    const bool tap = state_ == State::pending;
    state_ = State::up;
    return tap;
  }
  if (state_ == State::up) pressed(now);
  if (state_ == State::pending && now - since_ >= grace) state_ = State::program;
  return state_ == State::program;
}

}  // namespace hosts
