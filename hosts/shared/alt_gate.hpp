// Which presses of Alt the program sees. Alt is a key of the program (its
// shift flag, and a middle button for the raster library), but also half of
// the host's shortcuts (Alt+Enter, Alt+Tab, Alt+Pause). A fresh press is held
// back for a moment: a host key in that time makes it the host's until it is
// let go; a program key, or holding it on, makes it the program's; a tap
// that ends in that time still shows for one frame.
#pragma once

#include <chrono>

namespace hosts {

class AltGate {
 public:
  using Clock = std::chrono::steady_clock;
  // Long enough for the second key of a shortcut, short enough that a held
  // Alt still feels like a held button.
  static constexpr std::chrono::milliseconds grace{300};

  // An Alt key went down (not a repeat).
  void pressed(Clock::time_point now);
  // A key that the host takes came while Alt is held.
  void host_key();
  // A key for the program came while Alt is held.
  void program_key();
  // Focus went or came: an Alt held now was pressed for the desktop.
  void focus_changed();

  // Once a frame: whether the program sees Alt held, given whether an Alt
  // key is held now.
  bool seen(bool held, Clock::time_point now);

 private:
  enum class State { up, pending, program, host };
  State state_ = State::up;
  Clock::time_point since_{};
};

}  // namespace hosts
