/*
 * Types one Esc per call until 140 calls or two seconds since the first, whichever comes sooner,
 * then returns true.
 */
#include "mode13/hosts/shared/interrupt.hpp"

#include "mode13/pc/host/keyboard.hpp"
#include "mode13/pc/keyboard.hpp"

namespace hosts {

bool EndWithEsc::before_frame() {
  const auto now = std::chrono::steady_clock::now();
  if (frames_ == 0) first_at_ = now;
  if (frames_ >= quit_grace_frames || now - first_at_ >= quit_grace_time) return true;
  ++frames_;
  pc::type_key(pc::key_escape);
  return false;
}

}  // namespace hosts
