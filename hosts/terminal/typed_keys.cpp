/*
 * Keeps the time each scan code was last typed and mirrors its setting and clearing into the pc
 * held-keys map.
 */
#include "mode13/hosts/terminal/typed_keys.hpp"

#include "mode13/pc/host/keyboard.hpp"

namespace hosts {

void TypedKeys::typed(std::uint8_t scan_code, Clock::time_point now) {
  if (scan_code >= typed_at_.size()) return;
  typed_at_[scan_code] = now;
  pc::set_key_held(scan_code, true);
}

void TypedKeys::let_go(Clock::time_point now) {
  for (std::size_t scan_code = 0; scan_code < typed_at_.size(); ++scan_code) {
    auto& at = typed_at_[scan_code];
    if (at && now - *at >= hold_time) {
      // Cleared so that later calls do not release it again.
      at.reset();
      pc::set_key_held(static_cast<std::uint8_t>(scan_code), false);
    }
  }
}

}  // namespace hosts
