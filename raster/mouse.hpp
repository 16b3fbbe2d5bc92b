// The input side of the library: the mouse in library coordinates (x from
// the left, y up from the bottom line, one unit per pixel) with Alt as the
// middle button, a software pointer drawn over a saved background, and a
// key poll that turns the PC's two-byte extended keys into single codes.
// The pointer does not follow the mouse by itself: poll gr_mouse_status and
// pass the position to gr_pointer_move.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace raster {

// --- Driver calls --------------------------------------------------------

// The register block of a software interrupt: loaded before the call (DS
// only when its field is not 0xFFFF, else the program's own), stored back
// after it with the carry and zero flags (1 when set).
struct IntRegs {
  std::uint8_t carry = 0, zero = 0;
  std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, es = 0, ds = 0;
};
extern IntRegs gr_int_regs;  // all zero at program load; carries values between calls

inline constexpr std::uint8_t gr_mouse_interrupt = 0x33;
inline constexpr std::uint16_t gr_keep_data_segment = 0xFFFF;  // in IntRegs::ds

// Issues the interrupt on gr_int_regs. Only the mouse driver's 33h is there;
// other numbers leave the block as it is.
void gr_call_interrupt(std::uint8_t number);

// --- Mouse ---------------------------------------------------------------

inline constexpr std::int16_t gr_button_left = 1;
inline constexpr std::int16_t gr_button_right = 2;
inline constexpr std::int16_t gr_button_middle = 4;  // also while Alt is held

// Reset, ratio 1 : 1, x range 0..319, y range 0..199 (8 driver units a
// pixel); the reset's status word: gr_mouse_found with a mouse, 0 without.
inline constexpr std::uint16_t gr_mouse_found = 0xFFFF;
std::uint16_t gr_mouse_init();
std::uint16_t gr_mouse_reset();  // driver function 0; the status word
void gr_mouse_status(std::int16_t& x, std::int16_t& y, std::int16_t& buttons);
void gr_mouse_set_position(std::int16_t x, std::int16_t y);
void gr_mouse_x_range(std::int16_t minimum, std::int16_t maximum);  // columns
// Rows counted from the top of the screen: (a, b) keeps y in 199-b..199-a.
void gr_mouse_y_range(std::int16_t minimum, std::int16_t maximum);
void gr_mouse_ratio(std::int16_t horizontal, std::int16_t vertical);  // mickeys per 8 units

// --- Pointer (an 8 x 8 image, colour 0 transparent) ----------------------

// Copies the image (top row first); the hot spot counts from its bottom-left
// pixel. A shown pointer is redrawn with the new shape.
void gr_pointer_shape(std::span<const std::uint8_t, 64> image, std::int16_t hot_x,
                      std::int16_t hot_y);
void gr_pointer_show();  // saves what is under it, then draws it; call only while hidden
void gr_pointer_hide();  // puts the saved background back; nothing if hidden
// Nothing if (x, y) is the current position; else hide, move and show.
void gr_pointer_move(std::int16_t x, std::int16_t y);

// --- Keyboard ------------------------------------------------------------

std::int16_t gr_alt_down();  // 8 while an Alt key is held, else 0

// The waiting character (1..255), an extended key through gr_key_translation
// (0 for keys it does not list), or 0 when no key waits.
std::int16_t gr_poll_key_extended();
extern const std::array<std::uint8_t, 128> gr_key_translation;  // by scan code

// Codes of the extended keys.
inline constexpr std::int16_t gr_key_f1 = 0x80;  // F1..F10: 0x80..0x89
inline constexpr std::int16_t gr_key_home = 0x8A;
inline constexpr std::int16_t gr_key_left = 0x8B;
inline constexpr std::int16_t gr_key_end = 0x8C;
inline constexpr std::int16_t gr_key_up = 0x8D;
inline constexpr std::int16_t gr_key_down = 0x8E;
inline constexpr std::int16_t gr_key_shift_tab = 0x8F;
inline constexpr std::int16_t gr_key_page_up = 0x9A;
inline constexpr std::int16_t gr_key_right = 0x9B;
inline constexpr std::int16_t gr_key_page_down = 0x9C;
inline constexpr std::int16_t gr_key_insert = 0x9D;
inline constexpr std::int16_t gr_key_delete = 0x9E;

}  // namespace raster
