/*
 * Holds the key map to tables of expected values along three paths: from a key's usage and
 * modifiers to its BIOS key word, from a usage to the keyboard's scan code, and from a written
 * name to either of them. A key word has a code for the key in its high byte and the character, or
 * 0, in its low byte. The lookups give an optional, since 0 is itself a key word and cannot stand
 * for a key that types nothing. The name tests expect the same values as the usage tests, so a
 * change to one key's entry usually has to be made in both.
 */
#include "mode13/hosts/shared/keymap.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace {

using hosts::bios_key_word;
using hosts::key_word_from_name;
using hosts::KeyModifiers;
namespace hid = hosts::hid;

// One set for each column of the tables below. Combinations, Caps Lock and Num Lock are spelled
// out where they are tested.
constexpr KeyModifiers plain{};
constexpr KeyModifiers shift{.shift = true};
constexpr KeyModifiers ctrl{.ctrl = true};
constexpr KeyModifiers alt{.alt = true};

// A key with its four BIOS words: alone, with Shift, Ctrl and Alt.
struct KeyCase {
  const char* name;
  std::uint16_t usage;
  std::uint16_t normal, shifted, with_ctrl, with_alt;
};

// All four columns must hold a real word, because a lookup that gives nothing is unequal to any
// number. A table with gaps needs its own loop, as the digit row has.
void expect_columns(const KeyCase& c) {
  SCOPED_TRACE(c.name);
  EXPECT_EQ(bios_key_word(c.usage, plain), c.normal);
  EXPECT_EQ(bios_key_word(c.usage, shift), c.shifted);
  EXPECT_EQ(bios_key_word(c.usage, ctrl), c.with_ctrl);
  EXPECT_EQ(bios_key_word(c.usage, alt), c.with_alt);
}

// None of these keys has a character, so the low byte is 0, and Shift changes nothing. With Alt
// the high byte is the plain one plus 0x50, as 0x47 becomes 0x97 for Home; the Ctrl codes follow
// no such step and have to be listed.
TEST(KeyMap, CursorBlockWithEachModifier) {
  const KeyCase cases[] = {
      {"home", hid::home, 0x4700, 0x4700, 0x7700, 0x9700},
      {"up", hid::up, 0x4800, 0x4800, 0x8D00, 0x9800},
      {"pgup", hid::page_up, 0x4900, 0x4900, 0x8400, 0x9900},
      {"left", hid::left, 0x4B00, 0x4B00, 0x7300, 0x9B00},
      {"right", hid::right, 0x4D00, 0x4D00, 0x7400, 0x9D00},
      {"end", hid::end, 0x4F00, 0x4F00, 0x7500, 0x9F00},
      {"down", hid::down, 0x5000, 0x5000, 0x9100, 0xA000},
      {"pgdn", hid::page_down, 0x5100, 0x5100, 0x7600, 0xA100},
      {"ins", hid::insert, 0x5200, 0x5200, 0x9200, 0xA200},
      {"del", hid::delete_key, 0x5300, 0x5300, 0x9300, 0xA300},
  };
  for (const KeyCase& c : cases) expect_columns(c);
}

TEST(KeyMap, FunctionKeysWithEachModifier) {
  // F1 to F10 have consecutive codes in each column: F4 is i = 3, so with Alt it gives 0x68 + 3 =
  // 0x6B, the word 0x6B00.
  for (std::uint16_t i = 0; i < 10; ++i) {
    const std::string name = "F" + std::to_string(i + 1);
    const auto scan = [&](int base) { return static_cast<std::uint16_t>((base + i) << 8); };
    expect_columns({name.c_str(), static_cast<std::uint16_t>(hid::f1 + i), scan(0x3B), scan(0x54),
                    scan(0x5E), scan(0x68)});
  }
  // F11 and F12 do not carry on from F10: 0x3B + 10 would be 0x45, which is Num Lock's scan code.
  // They have codes of their own in each column.
  expect_columns({"F11", static_cast<std::uint16_t>(hid::f1 + 10), 0x8500, 0x8700, 0x8900, 0x8B00});
  expect_columns({"F12", hid::f12, 0x8600, 0x8800, 0x8A00, 0x8C00});
}

// Here Ctrl can change the character and keep the key's code: Enter gives 0x0A instead of 0x0D,
// Backspace 0x7F instead of 0x08. The keypad's Enter differs from the main one in the Alt column
// alone, and Space types the same word in all four.
TEST(KeyMap, ControlKeysWithEachModifier) {
  const KeyCase cases[] = {
      {"enter", hid::enter, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
      {"esc", hid::escape, 0x011B, 0x011B, 0x011B, 0x0100},
      {"backspace", hid::backspace, 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
      {"tab", hid::tab, 0x0F09, 0x0F00, 0x9400, 0xA500},
      {"space", hid::space, 0x3920, 0x3920, 0x3920, 0x3920},
      {"keypad enter", hid::keypad_enter, 0x1C0D, 0x1C0D, 0x1C0A, 0xA600},
  };
  for (const KeyCase& c : cases) expect_columns(c);
}

TEST(KeyMap, LettersFollowTheKeyboardRowsWithShiftCtrlAltAndCapsLock) {
  // Scan codes run along the physical rows of the keyboard.
  const std::pair<std::string_view, std::uint8_t> rows[] = {
      {"qwertyuiop", 0x10}, {"asdfghjkl", 0x1E}, {"zxcvbnm", 0x2C}};
  int seen = 0;
  for (const auto& [letters, first_scan] : rows) {
    for (std::size_t i = 0; i < letters.size(); ++i, ++seen) {
      const char c = letters[i];
      SCOPED_TRACE(std::string(1, c));
      // Usages run through the alphabet while scan codes run along the rows, so the two are worked
      // out apart. For w the usage is a + 22 and the scan code 0x10 + 1, which makes the plain
      // word 0x1177.
      const auto usage = static_cast<std::uint16_t>(hid::a + (c - 'a'));
      const auto scan = static_cast<std::uint16_t>((first_scan + i) << 8);
      EXPECT_EQ(bios_key_word(usage, plain), scan | c);
      // Taking 0x20 from a small letter gives its capital, and keeping the low five bits gives its
      // control code: w, 0x77, becomes 0x57 with Shift and 0x17 with Ctrl.
      EXPECT_EQ(bios_key_word(usage, shift), scan | (c - 0x20));
      EXPECT_EQ(bios_key_word(usage, ctrl), scan | (c & 0x1F));
      EXPECT_EQ(bios_key_word(usage, alt), scan);
      EXPECT_EQ(bios_key_word(usage, {.caps_lock = true}), scan | (c - 0x20));
      // Shift and Caps Lock together cancel out and give the small letter again.
      EXPECT_EQ(bios_key_word(usage, {.shift = true, .caps_lock = true}), scan | c);
      // Alt wins over Ctrl, and Ctrl over Shift.
      EXPECT_EQ(bios_key_word(usage, {.shift = true, .ctrl = true}), scan | (c & 0x1F));
      EXPECT_EQ(bios_key_word(usage, {.ctrl = true, .alt = true}), scan);
    }
  }
  // The rows hold 10, 9 and 7 letters; a letter left out of the table would otherwise go
  // unnoticed.
  EXPECT_EQ(seen, 26);
}

TEST(KeyMap, DigitAndPunctuationRowWithShiftCtrlAlt) {
  // 0xFFFF in the Ctrl column marks a key that types nothing with Ctrl. It is a mark of this
  // table, not a word the map returns. Ctrl+2 is different: it types a word, 0x0300, whose
  // character is 0. With Alt, the keys from 1 to = get codes of their own, 0x78 to 0x83, and the
  // rest keep their scan code with no character.
  const KeyCase cases[] = {
      {"1", hid::digit_1, 0x0231, 0x0221, 0xFFFF, 0x7800},
      {"2", hid::digit_1 + 1, 0x0332, 0x0340, 0x0300, 0x7900},
      {"3", hid::digit_1 + 2, 0x0433, 0x0423, 0xFFFF, 0x7A00},
      {"6", hid::digit_1 + 5, 0x0736, 0x075E, 0x071E, 0x7D00},
      {"9", hid::digit_1 + 8, 0x0A39, 0x0A28, 0xFFFF, 0x8000},
      {"0", hid::digit_0, 0x0B30, 0x0B29, 0xFFFF, 0x8100},
      {"-", hid::minus, 0x0C2D, 0x0C5F, 0x0C1F, 0x8200},
      {"=", hid::equals, 0x0D3D, 0x0D2B, 0xFFFF, 0x8300},
      {"[", hid::left_bracket, 0x1A5B, 0x1A7B, 0x1A1B, 0x1A00},
      {"]", hid::right_bracket, 0x1B5D, 0x1B7D, 0x1B1D, 0x1B00},
      {"\\", hid::backslash, 0x2B5C, 0x2B7C, 0x2B1C, 0x2B00},
      {"ISO #, as backslash", hid::non_us_hash, 0x2B5C, 0x2B7C, 0x2B1C, 0x2B00},
      {"ISO key left of Z", hid::non_us_backslash, 0x565C, 0x567C, 0x561C, 0x5600},
      {";", hid::semicolon, 0x273B, 0x273A, 0xFFFF, 0x2700},
      {"'", hid::apostrophe, 0x2827, 0x2822, 0xFFFF, 0x2800},
      {"`", hid::grave, 0x2960, 0x297E, 0xFFFF, 0x2900},
      {",", hid::comma, 0x332C, 0x333C, 0xFFFF, 0x3300},
      {".", hid::period, 0x342E, 0x343E, 0xFFFF, 0x3400},
      {"/", hid::slash, 0x352F, 0x353F, 0xFFFF, 0x3500},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(bios_key_word(c.usage, plain), c.normal);
    EXPECT_EQ(bios_key_word(c.usage, shift), c.shifted);
    const auto with_ctrl = bios_key_word(c.usage, ctrl);
    if (c.with_ctrl == 0xFFFF) {
      EXPECT_FALSE(with_ctrl.has_value());
    } else {
      EXPECT_EQ(with_ctrl, c.with_ctrl);
    }
    EXPECT_EQ(bios_key_word(c.usage, alt), c.with_alt);
  }
}

// Without Num Lock keypad 7 types the same word as Home, 0x4700; with it the character is the
// digit, 0x37, over the same scan code. Shift reverses whichever of the two is in force, so Shift
// and Num Lock together give Home again.
TEST(KeyMap, KeypadFollowsNumLockAndShiftSwapsItBack) {
  const auto kp7 = static_cast<std::uint16_t>(hid::keypad_1 + 6);
  EXPECT_EQ(bios_key_word(kp7, plain), 0x4700);
  EXPECT_EQ(bios_key_word(kp7, {.num_lock = true}), 0x4737);
  EXPECT_EQ(bios_key_word(kp7, {.shift = true}), 0x4737);
  EXPECT_EQ(bios_key_word(kp7, {.shift = true, .num_lock = true}), 0x4700);
  EXPECT_EQ(bios_key_word(kp7, ctrl), 0x7700);
  EXPECT_FALSE(bios_key_word(kp7, alt).has_value());  // Alt+digits compose a code

  EXPECT_EQ(bios_key_word(hid::keypad_0, {.num_lock = true}), 0x5230);
  EXPECT_EQ(bios_key_word(hid::keypad_period, plain), 0x5300);
  EXPECT_EQ(bios_key_word(hid::keypad_period, {.num_lock = true}), 0x532E);
  EXPECT_EQ(bios_key_word(static_cast<std::uint16_t>(hid::keypad_1 + 4), {.num_lock = true}),
            0x4C35);
  // The operators do not depend on Num Lock.
  EXPECT_EQ(bios_key_word(hid::keypad_plus, plain), 0x4E2B);
  EXPECT_EQ(bios_key_word(hid::keypad_minus, {.num_lock = true}), 0x4A2D);
  EXPECT_EQ(bios_key_word(hid::keypad_multiply, plain), 0x372A);
  EXPECT_EQ(bios_key_word(hid::keypad_divide, plain), 0x352F);
  // Alone, this key cannot be told from the main slash key, as both type 0x352F; with Alt they
  // differ, 0xA400 here and 0x3500 there.
  EXPECT_EQ(bios_key_word(hid::keypad_divide, alt), 0xA400);
}

TEST(KeyMap, PrintScreenAndBreakOnlyWithCtrl) {
  EXPECT_EQ(bios_key_word(hid::print_screen, ctrl), 0x7200);
  EXPECT_FALSE(bios_key_word(hid::print_screen, plain).has_value());
  EXPECT_FALSE(bios_key_word(hid::print_screen, shift).has_value());
  // A caller has to ask whether there is a word, not whether it is nonzero, or Ctrl+Break would be
  // lost.
  EXPECT_EQ(bios_key_word(hid::pause, ctrl), 0x0000);  // Ctrl+Break: key word 0
  EXPECT_FALSE(bios_key_word(hid::pause, plain).has_value());
}

TEST(KeyMap, ModifiersLocksAndUnknownKeysTypeNothing) {
  const std::uint16_t silent[] = {hid::left_shift,
                                  hid::right_shift,
                                  hid::left_ctrl,
                                  hid::right_ctrl,
                                  hid::left_alt,
                                  hid::right_alt,
                                  hid::caps_lock,
                                  hid::num_lock,
                                  hid::scroll_lock,
                                  0x00,
                                  0x03,
                                  0xE7,
                                  0xFFFF};
  // The numbers at the end of the list stand for usages without a key word. 0xFFFF is the largest
  // value the type holds, so the lookup must also cope with a usage far beyond its keys.
  for (const std::uint16_t usage : silent) {
    SCOPED_TRACE(usage);
    for (const KeyModifiers m : {plain, shift, ctrl, alt}) {
      EXPECT_FALSE(bios_key_word(usage, m).has_value());
    }
  }
}

TEST(KeyMap, NamesGiveTheKeyWordsOfTheSameTable) {
  // Names and modifiers are read in either case, but a single letter keeps its own: Z is 0x2C5A
  // and z is 0x2C7A. A character that needs Shift brings it along, so ! is the 1 key shifted. In
  // alt++ the first plus joins and the second is the key, which gives the word of alt+=. Keypad
  // digits are read as with Num Lock on, so kp7 types 7 and shift+kp7 is Home.
  const std::pair<std::string_view, std::uint16_t> cases[] = {
      {"a", 0x1E61},
      {"Z", 0x2C5A},
      {"z", 0x2C7A},
      {"5", 0x0635},
      {"!", 0x0221},
      {"?", 0x353F},
      {"-", 0x0C2D},
      {"+", 0x0D2B},
      {"esc", 0x011B},
      {"ESC", 0x011B},
      {"Escape", 0x011B},
      {"space", 0x3920},
      {" ", 0x3920},
      {"enter", 0x1C0D},
      {"tab", 0x0F09},
      {"backspace", 0x0E08},
      {"f1", 0x3B00},
      {"F10", 0x4400},
      {"f11", 0x8500},
      {"f12", 0x8600},
      {"up", 0x4800},
      {"down", 0x5000},
      {"left", 0x4B00},
      {"right", 0x4D00},
      {"home", 0x4700},
      {"end", 0x4F00},
      {"pgup", 0x4900},
      {"PgDn", 0x5100},
      {"ins", 0x5200},
      {"del", 0x5300},
      {"shift+tab", 0x0F00},
      {"shift+a", 0x1E41},
      {"shift+f1", 0x5400},
      {"ctrl+a", 0x1E01},
      {"Ctrl+Z", 0x2C1A},
      {"ctrl+f12", 0x8A00},
      {"ctrl+left", 0x7300},
      {"ctrl+end", 0x7500},
      {"ctrl+prtsc", 0x7200},
      {"ctrl+break", 0x0000},
      {"alt+x", 0x2D00},
      {"ALT+1", 0x7800},
      {"alt+=", 0x8300},
      {"alt+f4", 0x6B00},
      {"alt++", 0x8300},
      {"alt+ctrl+a", 0x1E00},
      {"shift+ctrl+a", 0x1E01},
      {"kp7", 0x4737},
      {"shift+kp7", 0x4700},
      {"kpenter", 0x1C0D},
      {"kp*", 0x372A},
      {"\\", 0x2B5C},
      {"|", 0x2B7C},
      {"nonushash", 0x2B5C},
      {"shift+NonUSBackslash", 0x567C},
  };
  for (const auto& [name, word] : cases) {
    SCOPED_TRACE(name);
    // An empty result differs from 0, so ctrl+break passes here only if the name is really known.
    EXPECT_EQ(key_word_from_name(name), word);
  }
}

TEST(KeyMap, BadNamesAreRefused) {
  // Some of these are no names at all, such as foo or f13, and some hold modifiers without a key.
  // Others are well formed but name a key that types nothing that way: ctrl+1, prtsc without Ctrl,
  // and ctrl++, which is Ctrl with the = key.
  const std::string_view bad[] = {
      "",         "f13",    "f0",     "shift", "ctrl+",      "alt+",   "shift+shift", "foo",
      "escx",     "ctrl+1", "ctrl+;", "prtsc", "ctrl+alt",   "a+b",    "ab",          "\t",
      "\xC3\xA9", "ctrl-a", "meta+a", "kp10",  "ctrl+ ctrl", "ctrl++",
  };
  for (const std::string_view name : bad) {
    SCOPED_TRACE(std::string(name));
    EXPECT_FALSE(key_word_from_name(name).has_value());
  }
}

// The make codes a PC keyboard sends, with the E0h prefix of the grey keys
// and right-hand modifiers left out.
TEST(KeyMap, ScanCodesAreTheKeysMakeCodes) {
  // These codes are not always the high byte of the key word: F11 is 0x57 here, while its word is
  // 0x8500. Modifiers and locks have a code though they type nothing. With the prefix gone, some
  // keys share one: Up and keypad 8 are both 0x48, and both Ctrl keys 0x1D.
  const struct {
    std::uint16_t usage;
    std::optional<std::uint8_t> scan_code;
  } cases[] = {
      {hid::escape, 0x01},
      {hid::digit_1, 0x02},
      {hid::a, 0x1E},
      {hid::z, 0x2C},
      {hid::space, 0x39},
      {hid::enter, 0x1C},
      {hid::f1, 0x3B},
      {hid::f11, 0x57},
      {hid::f12, 0x58},
      {hid::up, 0x48},
      {hid::keypad_1 + 7, 0x48},
      {hid::left, 0x4B},
      {hid::keypad_divide, 0x35},
      {hid::keypad_enter, 0x1C},
      {hid::left_shift, 0x2A},
      {hid::right_shift, 0x36},
      {hid::left_ctrl, 0x1D},
      {hid::right_ctrl, 0x1D},
      {hid::left_alt, 0x38},
      {hid::right_alt, 0x38},
      {hid::caps_lock, 0x3A},
      {hid::num_lock, 0x45},
      {hid::scroll_lock, 0x46},
      {hid::print_screen, 0x37},
      {hid::non_us_hash, 0x2B},
      {hid::non_us_backslash, 0x56},
      {hid::pause, std::nullopt},  // it sends no release
      {0x00, std::nullopt},
      {0x65, std::nullopt},
      {0xE3, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.usage);
    EXPECT_EQ(hosts::scan_code_of(c.usage), c.scan_code);
  }
}

TEST(KeyMap, NamesGiveTheScanCodeOfTheKeyTheyAreTypedOn) {
  // Modifiers in the name do not alter the code, as it belongs to the key: shift+f1 gives 0x3B
  // although its word is 0x5400. A name that types nothing has no code either, so ctrl+1 is
  // refused though the 1 key by itself has 0x02.
  const struct {
    std::string_view name;
    std::optional<std::uint8_t> scan_code;
  } cases[] = {
      {"a", 0x1E},
      {"A", 0x1E},
      {"?", 0x35},
      {"shift+f1", 0x3B},
      {"alt+x", 0x2D},
      {"ctrl+up", 0x48},
      {"f11", 0x57},
      {"kp8", 0x48},
      {"esc", 0x01},
      {"space", 0x39},
      {"ctrl+1", std::nullopt},
      {"ctrl+break", std::nullopt},  // Pause sends no release
      {"nosuch", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    // Two empty optionals compare equal, so the refused names pass through the same check as the
    // others.
    EXPECT_EQ(hosts::scan_code_from_name(c.name), c.scan_code);
  }
}

}  // namespace
