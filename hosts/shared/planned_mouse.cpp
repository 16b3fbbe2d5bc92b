/*
 * Walks mouse states sorted by frame with the cursor next_, handing over at most one state a call.
 */
#include "mode13/hosts/shared/planned_mouse.hpp"

#include <algorithm>

#include "mode13/pc/host/mouse.hpp"

namespace hosts {

MouseSchedule::MouseSchedule(std::vector<PlannedMouse> states) : states_(std::move(states)) {
  std::stable_sort(states_.begin(), states_.end(),
                   [](const PlannedMouse& a, const PlannedMouse& b) { return a.frame < b.frame; });
}

void MouseSchedule::move_due(long frame) {
  const std::size_t first = next_;
  while (next_ < states_.size() && states_[next_].frame <= frame) ++next_;
  // Nothing is newly due; with next_ still 0, the index below would wrap around.
  if (next_ == first) return;
  // With states for frames 2, 2 and 5, a first call for 3 gives states_[1].
  const PlannedMouse& state = states_[next_ - 1];
  pc::host_mouse_state(state.x, state.y, state.buttons);
}

std::span<const PlannedMouse> MouseSchedule::unused() const {
  return std::span(states_).subspan(next_);
}

}  // namespace hosts
