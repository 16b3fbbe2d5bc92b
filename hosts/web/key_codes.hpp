// Browser keys as the shared key map names them: KeyboardEvent.code (the
// key's position, whatever the layout) to its USB HID usage, and the lock
// states a key event shows through the character it produced.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace hosts {

// The HID usage (keyboard page 7) of a KeyboardEvent.code such as "KeyA",
// "Digit1", "ArrowUp" or "Numpad7"; nullopt for a code with no PC key.
std::optional<std::uint16_t> hid_usage_from_code(std::string_view code);

// Browsers give a key event's modifiers but not the lock states; the key's
// KeyboardEvent.key tells them for the keys they change. A letter typed in
// the case Shift does not explain shows Caps Lock on; a keypad digit key
// that types its digit without Shift, or
// a cursor key with Shift, shows Num Lock on.
struct LockStates {
  std::optional<bool> caps_lock;  // nullopt: this key does not tell
  std::optional<bool> num_lock;
};
LockStates lock_states_shown(std::string_view code, std::string_view key, bool shift);

}  // namespace hosts
