/*
 * Translates browser key codes by pattern first and by table second. hid_usage_from_code tries
 * letters, digits, keypad digits and function keys through the small parsers letter_of and
 * numbered, then searches named_codes for an exact match. lock_states_shown uses the same parsers
 * to find the keys whose character depends on a lock, and compares that character with the state
 * of Shift. Nothing is kept between calls.
 */
#include "mode13/hosts/web/key_codes.hpp"

#include <array>

#include "mode13/hosts/shared/keymap.hpp"

namespace hosts {
namespace {

struct CodeUsage {
  std::string_view code;
  std::uint16_t usage;
};

// The codes that do not follow a "KeyA", "Digit1", "F1", "Numpad1" pattern.
constexpr std::array named_codes{
    CodeUsage{"Enter", hid::enter},
    CodeUsage{"Escape", hid::escape},
    CodeUsage{"Backspace", hid::backspace},
    CodeUsage{"Tab", hid::tab},
    CodeUsage{"Space", hid::space},
    CodeUsage{"Minus", hid::minus},
    CodeUsage{"Equal", hid::equals},
    CodeUsage{"BracketLeft", hid::left_bracket},
    CodeUsage{"BracketRight", hid::right_bracket},
    CodeUsage{"Backslash", hid::backslash},
    CodeUsage{"Semicolon", hid::semicolon},
    CodeUsage{"Quote", hid::apostrophe},
    CodeUsage{"Backquote", hid::grave},
    CodeUsage{"Comma", hid::comma},
    CodeUsage{"Period", hid::period},
    CodeUsage{"Slash", hid::slash},
    CodeUsage{"CapsLock", hid::caps_lock},
    CodeUsage{"PrintScreen", hid::print_screen},
    CodeUsage{"ScrollLock", hid::scroll_lock},
    CodeUsage{"Pause", hid::pause},
    CodeUsage{"Insert", hid::insert},
    CodeUsage{"Home", hid::home},
    CodeUsage{"PageUp", hid::page_up},
    CodeUsage{"Delete", hid::delete_key},
    CodeUsage{"End", hid::end},
    CodeUsage{"PageDown", hid::page_down},
    CodeUsage{"ArrowRight", hid::right},
    CodeUsage{"ArrowLeft", hid::left},
    CodeUsage{"ArrowDown", hid::down},
    CodeUsage{"ArrowUp", hid::up},
    CodeUsage{"NumLock", hid::num_lock},
    CodeUsage{"NumpadDivide", hid::keypad_divide},
    CodeUsage{"NumpadMultiply", hid::keypad_multiply},
    CodeUsage{"NumpadSubtract", hid::keypad_minus},
    CodeUsage{"NumpadAdd", hid::keypad_plus},
    CodeUsage{"NumpadEnter", hid::keypad_enter},
    CodeUsage{"NumpadDecimal", hid::keypad_period},
    CodeUsage{"ControlLeft", hid::left_ctrl},
    CodeUsage{"ShiftLeft", hid::left_shift},
    CodeUsage{"AltLeft", hid::left_alt},
    CodeUsage{"ControlRight", hid::right_ctrl},
    CodeUsage{"ShiftRight", hid::right_shift},
    CodeUsage{"AltRight", hid::right_alt},
};

// The number after prefix, when code is prefix and one or two digits.
std::optional<int> numbered(std::string_view code, std::string_view prefix) {
  if (!code.starts_with(prefix)) return std::nullopt;
  code.remove_prefix(prefix.size());
  // Turns away a bare prefix, and longer names such as "NumpadAdd", which are left for the table.
  if (code.empty() || code.size() > 2) return std::nullopt;
  int n = 0;
  for (const char c : code) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

std::optional<char> letter_of(std::string_view code) {
  if (code.size() != 4 || !code.starts_with("Key")) return std::nullopt;
  const char c = code[3];
  if (c < 'A' || c > 'Z') return std::nullopt;
  return c;
}

std::uint16_t digit_usage(int digit, std::uint16_t one, std::uint16_t zero) {
  // The usages for 1 to 9 are consecutive but 0 does not come before 1, so it is passed
  // separately: digit 7 gives one + 6.
  return digit == 0 ? zero : static_cast<std::uint16_t>(one + digit - 1);
}

}  // namespace

std::optional<std::uint16_t> hid_usage_from_code(std::string_view code) {
  // Letter usages are consecutive: "KeyC" gives hid::a + 2.
  if (const auto c = letter_of(code)) return static_cast<std::uint16_t>(hid::a + (*c - 'A'));
  if (const auto d = numbered(code, "Digit"); d && *d <= 9) {
    return digit_usage(*d, hid::digit_1, hid::digit_0);
  }
  if (const auto d = numbered(code, "Numpad"); d && *d <= 9) {
    return digit_usage(*d, hid::keypad_1, hid::keypad_0);
  }
  // F13 and up match nothing here or in the table, so they give nullopt.
  if (const auto f = numbered(code, "F"); f && *f >= 1 && *f <= 12) {
    return static_cast<std::uint16_t>(hid::f1 + *f - 1);
  }
  for (const CodeUsage& named : named_codes) {
    if (named.code == code) return named.usage;
  }
  return std::nullopt;
}

LockStates lock_states_shown(std::string_view code, std::string_view key, bool shift) {
  LockStates shown;
  if (const auto c = letter_of(code); c && key.size() == 1) {
    const bool upper = key[0] == *c;
    const bool lower = key[0] == *c - 'A' + 'a';
    // Without Shift, "A" means Caps Lock on and "a" means off; with Shift it is the reverse. Any
    // other character, as from another layout, leaves the state unknown.
    if (upper || lower) shown.caps_lock = upper != shift;
  }
  // Shift swaps a keypad key back, as it does on the PC.
  if (const auto d = numbered(code, "Numpad"); d && *d <= 9) {
    // Numpad7 giving "7" without Shift is true != false, so on; giving "Home" without Shift is
    // false != false, so off. With Shift both turn round.
    shown.num_lock = (key.size() == 1 && key[0] == '0' + *d) != shift;
  }
  return shown;
}

}  // namespace hosts
