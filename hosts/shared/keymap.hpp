// Host keys as the PC BIOS would buffer them (US layout): a key is named by
// its USB HID usage (keyboard page 7), the code hosts report for a key's
// position, so this knows nothing of any host library.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace hosts {

// USB HID usages of the keys that have a PC counterpart.
namespace hid {
inline constexpr std::uint16_t a = 0x04;  // ... z = 0x1D
inline constexpr std::uint16_t z = 0x1D;
inline constexpr std::uint16_t digit_1 = 0x1E;  // ... digit_9 = 0x26
inline constexpr std::uint16_t digit_0 = 0x27;
inline constexpr std::uint16_t enter = 0x28;
inline constexpr std::uint16_t escape = 0x29;
inline constexpr std::uint16_t backspace = 0x2A;
inline constexpr std::uint16_t tab = 0x2B;
inline constexpr std::uint16_t space = 0x2C;
inline constexpr std::uint16_t minus = 0x2D;
inline constexpr std::uint16_t equals = 0x2E;
inline constexpr std::uint16_t left_bracket = 0x2F;
inline constexpr std::uint16_t right_bracket = 0x30;
inline constexpr std::uint16_t backslash = 0x31;
inline constexpr std::uint16_t non_us_hash = 0x32;  // ISO: left of Enter, where US has backslash
inline constexpr std::uint16_t semicolon = 0x33;
inline constexpr std::uint16_t apostrophe = 0x34;
inline constexpr std::uint16_t grave = 0x35;
inline constexpr std::uint16_t comma = 0x36;
inline constexpr std::uint16_t period = 0x37;
inline constexpr std::uint16_t slash = 0x38;
inline constexpr std::uint16_t caps_lock = 0x39;
inline constexpr std::uint16_t f1 = 0x3A;  // ... f12 = 0x45
inline constexpr std::uint16_t f11 = 0x44;
inline constexpr std::uint16_t f12 = 0x45;
inline constexpr std::uint16_t print_screen = 0x46;
inline constexpr std::uint16_t scroll_lock = 0x47;
inline constexpr std::uint16_t pause = 0x48;
inline constexpr std::uint16_t insert = 0x49;
inline constexpr std::uint16_t home = 0x4A;
inline constexpr std::uint16_t page_up = 0x4B;
inline constexpr std::uint16_t delete_key = 0x4C;
inline constexpr std::uint16_t end = 0x4D;
inline constexpr std::uint16_t page_down = 0x4E;
inline constexpr std::uint16_t right = 0x4F;
inline constexpr std::uint16_t left = 0x50;
inline constexpr std::uint16_t down = 0x51;
inline constexpr std::uint16_t up = 0x52;
inline constexpr std::uint16_t num_lock = 0x53;
inline constexpr std::uint16_t keypad_divide = 0x54;
inline constexpr std::uint16_t keypad_multiply = 0x55;
inline constexpr std::uint16_t keypad_minus = 0x56;
inline constexpr std::uint16_t keypad_plus = 0x57;
inline constexpr std::uint16_t keypad_enter = 0x58;
inline constexpr std::uint16_t keypad_1 = 0x59;  // ... keypad_9 = 0x61
inline constexpr std::uint16_t keypad_0 = 0x62;
inline constexpr std::uint16_t keypad_period = 0x63;
inline constexpr std::uint16_t non_us_backslash = 0x64;  // ISO: the key left of Z
inline constexpr std::uint16_t left_ctrl = 0xE0;
inline constexpr std::uint16_t left_shift = 0xE1;
inline constexpr std::uint16_t left_alt = 0xE2;
inline constexpr std::uint16_t right_ctrl = 0xE4;
inline constexpr std::uint16_t right_shift = 0xE5;
inline constexpr std::uint16_t right_alt = 0xE6;
}  // namespace hid

// The modifiers and lock states in force when a key goes down.
struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool caps_lock = false;  // swaps the case of letters
  bool num_lock = false;   // the keypad gives digits instead of cursor keys
};

// The key word (scan code high, character low) the BIOS buffers for the key,
// or nullopt when the key, or this combination, types nothing (modifier keys
// alone, Ctrl+1, ...). Alt wins over Ctrl, Ctrl over Shift, as in the BIOS.
std::optional<std::uint16_t> bios_key_word(std::uint16_t hid_usage, KeyModifiers modifiers);

// A key named as a person writes it: "a", "Z", "5", "?", "esc", "space",
// "enter", "tab", "backspace", "f1".."f12", "up", "down", "left", "right",
// "home", "end", "pgup", "pgdn", "ins", "del", "prtsc", "break", "kp0".."kp9",
// "kp.", "kp+", "kp-", "kp*", "kp/", "kpenter" (keypad with Num Lock on),
// "nonushash", "nonusbackslash" (the two keys an ISO keyboard adds),
// after any of the prefixes "shift+", "ctrl+", "alt+". Names and prefixes
// are case-insensitive, except that a single letter types itself ("Z" is
// Shift+Z). nullopt for a name that is no key or a combination that types
// nothing.
std::optional<std::uint16_t> key_word_from_name(std::string_view name);

// The make code (set 1, E0h prefix left out) the key sends the PC, as
// pc::key_held takes it; nullopt for a key with no PC counterpart, or one
// that sends no release (Pause).
std::optional<std::uint8_t> scan_code_of(std::uint16_t hid_usage);
// The make code of the key a name as key_word_from_name takes it is typed
// on ("shift+f1" and "?" are F1 and the slash key); nullopt also where
// key_word_from_name gives nullopt.
std::optional<std::uint8_t> scan_code_from_name(std::string_view name);

}  // namespace hosts
