#include "mode13/hosts/shared/keymap.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "mode13/pc/keyboard.hpp"

namespace hosts {
namespace {

// Marks a combination that types nothing. No BIOS key word is FFFFh.
constexpr std::uint16_t none = 0xFFFF;

enum class KeyKind : std::uint8_t {
  letter,        // Caps Lock swaps the two cases
  typing,        // the rest of the main block: Shift alone picks the column
  keypad_digit,  // Num Lock swaps cursor key and digit; Shift swaps back
  other,         // function, cursor and keypad operator keys
};

struct KeyEntry {
  std::uint16_t usage;
  std::string_view name;  // as key_word_from_name takes it
  KeyKind kind;
  std::uint16_t normal;
  std::uint16_t shifted;  // for keypad digits: the digit
  std::uint16_t ctrl;
  std::uint16_t alt;
};

constexpr std::uint16_t k(std::uint8_t scan, std::uint8_t character) {
  return pc::key_word(scan, character);
}

constexpr KeyEntry letter(std::uint16_t usage, std::string_view name, std::uint8_t scan) {
  const auto lower = static_cast<std::uint8_t>(name[0]);
  return {usage,
          name,
          KeyKind::letter,
          k(scan, lower),
          k(scan, lower - 0x20),
          k(scan, lower & 0x1F),
          k(scan, 0)};
}

constexpr KeyEntry typing(std::uint16_t usage, std::string_view name, std::uint8_t scan,
                          char shifted, std::uint16_t ctrl, std::uint16_t alt) {
  return {usage,
          name,
          KeyKind::typing,
          k(scan, static_cast<std::uint8_t>(name[0])),
          k(scan, static_cast<std::uint8_t>(shifted)),
          ctrl,
          alt};
}

constexpr KeyEntry function_key(std::uint16_t usage, std::string_view name, std::uint8_t normal,
                                std::uint8_t shifted, std::uint8_t ctrl, std::uint8_t alt) {
  return {usage, name, KeyKind::other, k(normal, 0), k(shifted, 0), k(ctrl, 0), k(alt, 0)};
}

// The grey cursor block: Shift changes nothing, the character is always 0.
constexpr KeyEntry cursor_key(std::uint16_t usage, std::string_view name, std::uint8_t scan,
                              std::uint8_t ctrl, std::uint8_t alt) {
  return {usage, name, KeyKind::other, k(scan, 0), k(scan, 0), k(ctrl, 0), k(alt, 0)};
}

// Keypad digits: a cursor key, or with Num Lock the digit. Alt with keypad
// digits composes a character code in the BIOS; that is not emulated, so
// they type nothing.
constexpr KeyEntry keypad_digit(std::uint16_t usage, std::string_view name, std::uint16_t cursor,
                                char digit, std::uint8_t ctrl) {
  return {usage,
          name,
          KeyKind::keypad_digit,
          cursor,
          k(static_cast<std::uint8_t>(cursor >> 8), static_cast<std::uint8_t>(digit)),
          k(ctrl, 0),
          none};
}

constexpr KeyEntry other(std::uint16_t usage, std::string_view name, std::uint16_t normal,
                         std::uint16_t shifted, std::uint16_t ctrl, std::uint16_t alt) {
  return {usage, name, KeyKind::other, normal, shifted, ctrl, alt};
}

// The BIOS key words of a US enhanced keyboard, by key. Extended keys give
// character 0 as INT 16h AH=00h returns them.
constexpr std::array key_table{
    letter(0x04, "a", 0x1E),
    letter(0x05, "b", 0x30),
    letter(0x06, "c", 0x2E),
    letter(0x07, "d", 0x20),
    letter(0x08, "e", 0x12),
    letter(0x09, "f", 0x21),
    letter(0x0A, "g", 0x22),
    letter(0x0B, "h", 0x23),
    letter(0x0C, "i", 0x17),
    letter(0x0D, "j", 0x24),
    letter(0x0E, "k", 0x25),
    letter(0x0F, "l", 0x26),
    letter(0x10, "m", 0x32),
    letter(0x11, "n", 0x31),
    letter(0x12, "o", 0x18),
    letter(0x13, "p", 0x19),
    letter(0x14, "q", 0x10),
    letter(0x15, "r", 0x13),
    letter(0x16, "s", 0x1F),
    letter(0x17, "t", 0x14),
    letter(0x18, "u", 0x16),
    letter(0x19, "v", 0x2F),
    letter(0x1A, "w", 0x11),
    letter(0x1B, "x", 0x2D),
    letter(0x1C, "y", 0x15),
    letter(0x1D, "z", 0x2C),
    typing(0x1E, "1", 0x02, '!', none, k(0x78, 0)),
    typing(0x1F, "2", 0x03, '@', k(0x03, 0), k(0x79, 0)),
    typing(0x20, "3", 0x04, '#', none, k(0x7A, 0)),
    typing(0x21, "4", 0x05, '$', none, k(0x7B, 0)),
    typing(0x22, "5", 0x06, '%', none, k(0x7C, 0)),
    typing(0x23, "6", 0x07, '^', k(0x07, 0x1E), k(0x7D, 0)),
    typing(0x24, "7", 0x08, '&', none, k(0x7E, 0)),
    typing(0x25, "8", 0x09, '*', none, k(0x7F, 0)),
    typing(0x26, "9", 0x0A, '(', none, k(0x80, 0)),
    typing(0x27, "0", 0x0B, ')', none, k(0x81, 0)),
    typing(0x2D, "-", 0x0C, '_', k(0x0C, 0x1F), k(0x82, 0)),
    typing(0x2E, "=", 0x0D, '+', none, k(0x83, 0)),
    typing(0x2F, "[", 0x1A, '{', k(0x1A, 0x1B), k(0x1A, 0)),
    typing(0x30, "]", 0x1B, '}', k(0x1B, 0x1D), k(0x1B, 0)),
    typing(0x31, "\\", 0x2B, '|', k(0x2B, 0x1C), k(0x2B, 0)),
    // The keys an ISO keyboard adds. The one beside Enter sends the PC the
    // backslash key's scan code; the one left of Z has a code of its own
    // (56h), and on a US layout both type backslash and bar.
    other(0x32, "nonushash", k(0x2B, '\\'), k(0x2B, '|'), k(0x2B, 0x1C), k(0x2B, 0)),
    other(0x64, "nonusbackslash", k(0x56, '\\'), k(0x56, '|'), k(0x56, 0x1C), k(0x56, 0)),
    typing(0x33, ";", 0x27, ':', none, k(0x27, 0)),
    typing(0x34, "'", 0x28, '"', none, k(0x28, 0)),
    typing(0x35, "`", 0x29, '~', none, k(0x29, 0)),
    typing(0x36, ",", 0x33, '<', none, k(0x33, 0)),
    typing(0x37, ".", 0x34, '>', none, k(0x34, 0)),
    typing(0x38, "/", 0x35, '?', none, k(0x35, 0)),
    typing(0x2C, " ", 0x39, ' ', k(0x39, ' '), k(0x39, ' ')),
    other(0x28, "enter", k(0x1C, 0x0D), k(0x1C, 0x0D), k(0x1C, 0x0A), k(0x1C, 0)),
    other(0x29, "esc", k(0x01, 0x1B), k(0x01, 0x1B), k(0x01, 0x1B), k(0x01, 0)),
    other(0x2A, "backspace", k(0x0E, 0x08), k(0x0E, 0x08), k(0x0E, 0x7F), k(0x0E, 0)),
    other(0x2B, "tab", k(0x0F, 0x09), k(0x0F, 0), k(0x94, 0), k(0xA5, 0)),
    function_key(0x3A, "f1", 0x3B, 0x54, 0x5E, 0x68),
    function_key(0x3B, "f2", 0x3C, 0x55, 0x5F, 0x69),
    function_key(0x3C, "f3", 0x3D, 0x56, 0x60, 0x6A),
    function_key(0x3D, "f4", 0x3E, 0x57, 0x61, 0x6B),
    function_key(0x3E, "f5", 0x3F, 0x58, 0x62, 0x6C),
    function_key(0x3F, "f6", 0x40, 0x59, 0x63, 0x6D),
    function_key(0x40, "f7", 0x41, 0x5A, 0x64, 0x6E),
    function_key(0x41, "f8", 0x42, 0x5B, 0x65, 0x6F),
    function_key(0x42, "f9", 0x43, 0x5C, 0x66, 0x70),
    function_key(0x43, "f10", 0x44, 0x5D, 0x67, 0x71),
    function_key(0x44, "f11", 0x85, 0x87, 0x89, 0x8B),
    function_key(0x45, "f12", 0x86, 0x88, 0x8A, 0x8C),
    // Print Screen alone prints the screen and Shift+Pause pauses; only
    // Ctrl+PrtSc and Ctrl+Break reach the buffer (Ctrl+Break as word 0).
    other(0x46, "prtsc", none, none, k(0x72, 0), none),
    other(0x48, "break", none, none, 0x0000, none),
    cursor_key(0x49, "ins", 0x52, 0x92, 0xA2),
    cursor_key(0x4A, "home", 0x47, 0x77, 0x97),
    cursor_key(0x4B, "pgup", 0x49, 0x84, 0x99),
    cursor_key(0x4C, "del", 0x53, 0x93, 0xA3),
    cursor_key(0x4D, "end", 0x4F, 0x75, 0x9F),
    cursor_key(0x4E, "pgdn", 0x51, 0x76, 0xA1),
    cursor_key(0x4F, "right", 0x4D, 0x74, 0x9D),
    cursor_key(0x50, "left", 0x4B, 0x73, 0x9B),
    cursor_key(0x51, "down", 0x50, 0x91, 0xA0),
    cursor_key(0x52, "up", 0x48, 0x8D, 0x98),
    other(0x54, "kp/", k(0x35, '/'), k(0x35, '/'), k(0x95, 0), k(0xA4, 0)),
    other(0x55, "kp*", k(0x37, '*'), k(0x37, '*'), k(0x96, 0), k(0x37, 0)),
    other(0x56, "kp-", k(0x4A, '-'), k(0x4A, '-'), k(0x8E, 0), k(0x4A, 0)),
    other(0x57, "kp+", k(0x4E, '+'), k(0x4E, '+'), k(0x90, 0), k(0x4E, 0)),
    other(0x58, "kpenter", k(0x1C, 0x0D), k(0x1C, 0x0D), k(0x1C, 0x0A), k(0xA6, 0)),
    keypad_digit(0x59, "kp1", k(0x4F, 0), '1', 0x75),
    keypad_digit(0x5A, "kp2", k(0x50, 0), '2', 0x91),
    keypad_digit(0x5B, "kp3", k(0x51, 0), '3', 0x76),
    keypad_digit(0x5C, "kp4", k(0x4B, 0), '4', 0x73),
    keypad_digit(0x5D, "kp5", k(0x4C, 0), '5', 0x8F),
    keypad_digit(0x5E, "kp6", k(0x4D, 0), '6', 0x74),
    keypad_digit(0x5F, "kp7", k(0x47, 0), '7', 0x77),
    keypad_digit(0x60, "kp8", k(0x48, 0), '8', 0x8D),
    keypad_digit(0x61, "kp9", k(0x49, 0), '9', 0x84),
    keypad_digit(0x62, "kp0", k(0x52, 0), '0', 0x92),
    keypad_digit(0x63, "kp.", k(0x53, 0), '.', 0x93),
};

struct Alias {
  std::string_view alias;
  std::string_view name;
};
constexpr std::array aliases{
    Alias{"escape", "esc"},        Alias{"return", "enter"}, Alias{"pageup", "pgup"},
    Alias{"pagedown", "pgdn"},     Alias{"insert", "ins"},   Alias{"delete", "del"},
    Alias{"printscreen", "prtsc"}, Alias{"pause", "break"},  Alias{"bksp", "backspace"},
    Alias{"space", " "},
};

const KeyEntry* entry_for_usage(std::uint16_t usage) {
  for (const KeyEntry& entry : key_table) {
    if (entry.usage == usage) return &entry;
  }
  return nullptr;
}

std::uint16_t pick(const KeyEntry& entry, KeyModifiers modifiers) {
  if (modifiers.alt) return entry.alt;
  if (modifiers.ctrl) return entry.ctrl;
  bool shifted = modifiers.shift;
  if (entry.kind == KeyKind::letter) shifted = shifted != modifiers.caps_lock;
  if (entry.kind == KeyKind::keypad_digit) shifted = shifted != modifiers.num_lock;
  return shifted ? entry.shifted : entry.normal;
}

// A single character names the key that types it, with Shift if needed.
const KeyEntry* entry_for_character(char c, KeyModifiers& modifiers) {
  for (const KeyEntry& entry : key_table) {
    if (entry.kind != KeyKind::letter && entry.kind != KeyKind::typing) continue;
    const auto ch = static_cast<std::uint8_t>(c);
    if ((entry.normal & 0xFF) == ch) return &entry;
    if ((entry.shifted & 0xFF) == ch) {
      modifiers.shift = true;
      return &entry;
    }
  }
  return nullptr;
}

const KeyEntry* entry_for_word(std::string_view word) {
  for (const Alias& a : aliases) {
    if (a.alias == word) word = a.name;
  }
  for (const KeyEntry& entry : key_table) {
    if (entry.name == word) return &entry;
  }
  return nullptr;
}

bool consume_prefix(std::string_view& text, std::string_view prefix) {
  if (text.size() <= prefix.size()) return false;  // a prefix needs a key after it
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  text.remove_prefix(prefix.size());
  return true;
}

// The key a name such as "shift+f1" or "?" is pressed on, and the
// modifiers it is pressed with.
const KeyEntry* entry_for_name(std::string_view name, KeyModifiers& modifiers) {
  for (bool more = true; more;) {
    more = false;
    if (consume_prefix(name, "shift+")) more = modifiers.shift = true;
    if (consume_prefix(name, "ctrl+")) more = modifiers.ctrl = true;
    if (consume_prefix(name, "alt+")) more = modifiers.alt = true;
  }
  if (name.size() == 1) return entry_for_character(name[0], modifiers);
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const KeyEntry* entry = entry_for_word(lower);
  // Named keypad keys are the keypad as a PC starts: Num Lock on.
  if (entry != nullptr && entry->kind == KeyKind::keypad_digit) modifiers.num_lock = true;
  return entry;
}

}  // namespace

std::optional<std::uint16_t> bios_key_word(std::uint16_t hid_usage, KeyModifiers modifiers) {
  const KeyEntry* entry = entry_for_usage(hid_usage);
  if (entry == nullptr) return std::nullopt;
  const std::uint16_t word = pick(*entry, modifiers);
  if (word == none) return std::nullopt;
  return word;
}

std::optional<std::uint8_t> scan_code_of(std::uint16_t hid_usage) {
  switch (hid_usage) {
    case hid::left_ctrl:
    case hid::right_ctrl:
      return 0x1D;
    case hid::left_shift:
      return 0x2A;
    case hid::right_shift:
      return 0x36;
    case hid::left_alt:
    case hid::right_alt:
      return 0x38;
    case hid::caps_lock:
      return 0x3A;
    case hid::num_lock:
      return 0x45;
    case hid::scroll_lock:
      return 0x46;
    case hid::print_screen:
      return 0x37;
    // Pause sends no release, so it could never be let go.
    case hid::pause:
      return std::nullopt;
    // The BIOS gives F11 and F12 key words of their own; the keys send these.
    case hid::f11:
      return 0x57;
    case hid::f12:
      return 0x58;
    default:
      break;
  }
  const KeyEntry* entry = entry_for_usage(hid_usage);
  if (entry == nullptr || entry->normal == none) return std::nullopt;
  return static_cast<std::uint8_t>(entry->normal >> 8);
}

std::optional<std::uint16_t> key_word_from_name(std::string_view name) {
  KeyModifiers modifiers;
  const KeyEntry* entry = entry_for_name(name, modifiers);
  if (entry == nullptr) return std::nullopt;
  return bios_key_word(entry->usage, modifiers);
}

std::optional<std::uint8_t> scan_code_from_name(std::string_view name) {
  KeyModifiers modifiers;
  const KeyEntry* entry = entry_for_name(name, modifiers);
  if (entry == nullptr || !bios_key_word(entry->usage, modifiers)) return std::nullopt;
  return scan_code_of(entry->usage);
}

}  // namespace hosts
