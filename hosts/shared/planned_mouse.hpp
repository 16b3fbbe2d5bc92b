// The mouse moved and its buttons held on a plan instead of by a person:
// each state given to the driver just before a given frame's poll, for
// screenshots, recordings and tests of programs that read the mouse.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace hosts {

struct PlannedMouse {
  long frame = 1;  // frames count from 1
  // The pointer in frame-buffer pixels from the top-left corner, as
  // pc::host_mouse_state takes it: 0..319 across, 0..199 down.
  int x = 0;
  int y = 0;
  std::uint8_t buttons = 0;  // pc::mouse_left, mouse_right and mouse_middle; 0: none held
  std::string text{};        // as the user wrote it, for messages
};

// Planned mouse states in frame order, the order given kept among those
// of one frame. A state holds until the next: the pointer stays where it
// was put and the buttons stay held.
class MouseSchedule {
 public:
  explicit MouseSchedule(std::vector<PlannedMouse> states = {});

  // Gives the driver the last state planned for frame or one before it,
  // when one has not been given yet: of several for one frame the program
  // sees only the last, as a driver polled once a frame would.
  void move_due(long frame);
  // The states not given yet, in frame order.
  std::span<const PlannedMouse> unused() const;

 private:
  std::vector<PlannedMouse> states_;
  std::size_t next_ = 0;
};

}  // namespace hosts
