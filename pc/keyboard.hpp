// The BIOS keyboard (INT 16h) and DOS direct console input (INT 21h AH=06h)
// as programs see them; hosts feed it through pc/host/keyboard.hpp.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc {

// The BIOS type-ahead buffer holds 15 keys; a key typed into a full
// buffer is dropped.
inline constexpr std::size_t keyboard_buffer_capacity = 15;

// A key word: scan code in the high byte, character in the low byte.
constexpr std::uint16_t key_word(std::uint8_t scan_code, std::uint8_t character) {
  return static_cast<std::uint16_t>(scan_code << 8 | character);
}
inline constexpr std::uint8_t scan_escape = 0x01;
inline constexpr std::uint16_t key_escape = key_word(scan_escape, 27);

// Shift-flag bits of INT 16h AH=02h.
inline constexpr std::uint8_t shift_right_shift = 0x01;
inline constexpr std::uint8_t shift_left_shift = 0x02;
inline constexpr std::uint8_t shift_ctrl = 0x04;
inline constexpr std::uint8_t shift_alt = 0x08;
inline constexpr std::uint8_t shift_scroll_lock = 0x10;  // lock states, as toggled
inline constexpr std::uint8_t shift_num_lock = 0x20;
inline constexpr std::uint8_t shift_caps_lock = 0x40;

// INT 16h AH=01h: whether a key waits (a waiting key word may itself be 0).
bool key_waiting();
// INT 16h AH=00h: removes and returns the oldest key word. The BIOS would
// wait for a key; here an empty buffer gives 0 at once.
std::uint16_t read_key();
// INT 16h AH=02h.
std::uint8_t shift_flags();

// Scan codes are the keyboard's make codes (set 1), 01h..7Fh: the grey
// cursor keys share the keypad's codes, and right Ctrl and Alt the left
// ones', as a program sees them with the E0h prefix left out.
inline constexpr std::size_t scan_code_count = 0x80;

// Whether the key with this scan code is down right now, as the host last
// saw it go down or up (not the type-ahead buffer: a key typed and let go
// before the frame reads false). Codes 80h..FFh are release codes, never
// held.
bool key_held(std::uint8_t scan_code);

// INT 21h AH=06h DL=FFh: one character without waiting and without echo.
// An extended key (character 0) gives 0, then its scan code at the next call.
struct ConsoleInput {
  bool waiting = false;        // ZF clear: a character was returned
  std::uint8_t character = 0;  // AL
};
ConsoleInput direct_console_input();

}  // namespace pc
