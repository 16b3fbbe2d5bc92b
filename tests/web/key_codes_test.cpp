/*
 * Checks how a browser's key codes become the HID usages shared with the other hosts, and what a
 * key event tells about the lock keys. The usages are then taken on through bios_key_word, so that
 * the whole path from code to key word is compared with the words made from key names.
 */
#include "mode13/hosts/web/key_codes.hpp"

#include <gtest/gtest.h>

#include "mode13/hosts/shared/keymap.hpp"

namespace {

using hosts::hid_usage_from_code;
namespace hid = hosts::hid;

// One or more codes of each family, with both ends of the letters, digits and function keys, where
// a range is most easily one off.
TEST(WebKeyCodes, EveryKindOfCodeToItsUsage) {
  const struct {
    const char* code;
    std::uint16_t usage;
  } cases[] = {
      {"KeyA", hid::a},
      {"KeyZ", hid::z},
      {"Digit1", hid::digit_1},
      {"Digit9", 0x26},
      {"Digit0", hid::digit_0},
      {"F1", hid::f1},
      {"F12", hid::f12},
      {"Numpad1", hid::keypad_1},
      {"Numpad0", hid::keypad_0},
      {"Escape", hid::escape},
      {"Enter", hid::enter},
      {"Space", hid::space},
      {"Tab", hid::tab},
      {"Backspace", hid::backspace},
      {"ArrowUp", hid::up},
      {"PageDown", hid::page_down},
      {"NumpadEnter", hid::keypad_enter},
      {"Quote", hid::apostrophe},
      {"ShiftRight", hid::right_shift},
      {"AltLeft", hid::left_alt},
  };
  for (const auto& c : cases) EXPECT_EQ(hid_usage_from_code(c.code), c.usage) << c.code;
}

// Near misses of the known families: a missing, extra or lower-case part, or a number outside F1
// to F12. Each must give nullopt and not the usage of its closest match.
TEST(WebKeyCodes, CodesWithNoPcKey) {
  for (const char* code : {"", "Key", "KeyAB", "Keya", "Digit", "Digit10", "F0", "F13", "F1x",
                           "Numpad10", "MetaLeft", "IntlBackslash", "Unidentified"}) {
    EXPECT_EQ(hid_usage_from_code(code), std::nullopt) << code;
  }
}

TEST(WebKeyCodes, TheKeysTheWindowTypesTypeTheSame) {
  // Through the shared map, a browser key gives the key word the PC's does.
  const auto word = [](const char* code, hosts::KeyModifiers m = {}) {
    // Dereferenced without a check, so only codes that have a usage may be passed.
    return hosts::bios_key_word(*hid_usage_from_code(code), m);
  };
  EXPECT_EQ(word("Escape"), hosts::key_word_from_name("esc"));
  EXPECT_EQ(word("KeyQ", {.shift = true}), hosts::key_word_from_name("Q"));
  EXPECT_EQ(word("F5"), hosts::key_word_from_name("f5"));
  EXPECT_EQ(word("Numpad7", {.num_lock = true}), hosts::key_word_from_name("kp7"));
}

// A letter is a capital when just one of Shift and Caps Lock is on, so "A" with Shift means Caps
// Lock is off. Shift turns the keypad round likewise: "Home" with Shift means Num Lock is on.
// nullopt means the event tells nothing about that lock.
TEST(WebKeyCodes, LockStatesShownByTheCharacter) {
  const struct {
    const char* code;
    const char* key;
    bool shift;
    std::optional<bool> caps, num;
  } cases[] = {
      {"KeyA", "a", false, false, std::nullopt},
      {"KeyA", "A", true, false, std::nullopt},
      {"KeyA", "A", false, true, std::nullopt},
      {"KeyA", "a", true, true, std::nullopt},
      {"KeyA", "q", false, std::nullopt, std::nullopt},  // another layout: tells nothing
      {"Numpad7", "7", false, std::nullopt, true},
      {"Numpad7", "Home", false, std::nullopt, false},
      {"Numpad7", "Home", true, std::nullopt, true},
      {"Digit7", "7", false, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto shown = hosts::lock_states_shown(c.code, c.key, c.shift);
    EXPECT_EQ(shown.caps_lock, c.caps) << c.code << " " << c.key << " shift " << c.shift;
    EXPECT_EQ(shown.num_lock, c.num) << c.code << " " << c.key << " shift " << c.shift;
  }
}

}  // namespace
