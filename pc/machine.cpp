/*
 * Holds the one machine object, built on first use, whose state the other platform sources reach
 * through machine().
 */
#include "mode13/pc/host/machine.hpp"

#include "mode13/pc/machine_state.hpp"
#include "mode13/pc/video.hpp"

namespace pc::detail {

Machine& machine() {
  static Machine the_machine;
  return the_machine;
}

}  // namespace pc::detail

namespace pc {

void reset_machine() {
  detail::machine() = detail::Machine{};
  // Video memory is not a member of Machine, so the assignment above does not clear it.
  video_memory().fill(0);
}

void use_virtual_retrace(bool on) {
  detail::machine().virtual_retrace = on;
  detail::machine().virtual_time_ns = 0;
}

void install_display(Display* display) { detail::machine().display = display; }
Display* installed_display() { return detail::machine().display; }

}  // namespace pc
