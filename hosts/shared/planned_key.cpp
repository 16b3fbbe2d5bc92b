/*
 * Sorts the planned keys by frame, then types them through the cursor next_: keys before it have
 * been handled, those from it on are pending.
 */
#include "mode13/hosts/shared/planned_key.hpp"

#include <algorithm>

#include "mode13/pc/host/keyboard.hpp"

namespace hosts {

KeySchedule::KeySchedule(std::vector<PlannedKey> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const PlannedKey& a, const PlannedKey& b) { return a.frame < b.frame; });
}

void KeySchedule::type_due(long frame, std::vector<PlannedKey>* dropped) {
  // Releases come first, so a key planned for frames 5 and 6 is let go and then pressed again.
  for (const std::uint8_t scan_code : held_) pc::set_key_held(scan_code, false);
  held_.clear();
  for (; next_ < keys_.size() && keys_[next_].frame <= frame; ++next_) {
    const PlannedKey& key = keys_[next_];
    if (key.scan_code != 0) {
      pc::set_key_held(key.scan_code, true);
      held_.push_back(key.scan_code);
    }
    // The cursor passes a dropped key too, so it is not retried.
    if (!pc::type_key(key.key_word) && dropped != nullptr) dropped->push_back(key);
  }
}

std::span<const PlannedKey> KeySchedule::untyped() const { return std::span(keys_).subspan(next_); }

}  // namespace hosts
