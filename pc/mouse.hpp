// The mouse driver (INT 33h) as programs see it; hosts feed it the host
// pointer through pc/host/mouse.hpp.
#pragma once

#include <cstdint>

namespace pc {

// The registers of one driver call, in and out.
struct MouseRegisters {
  std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, es = 0, ds = 0;
  bool carry = false;
  bool zero = false;
};

// Driver functions, in AX.
inline constexpr std::uint16_t mouse_reset = 0x00;         // AX = FFFFh, BX = buttons; 0 if none
inline constexpr std::uint16_t mouse_get_status = 0x03;    // BX buttons, CX x, DX y
inline constexpr std::uint16_t mouse_set_position = 0x04;  // CX x, DX y
inline constexpr std::uint16_t mouse_x_range = 0x07;       // CX minimum, DX maximum
inline constexpr std::uint16_t mouse_y_range = 0x08;       // CX minimum, DX maximum
inline constexpr std::uint16_t mouse_set_ratio = 0x0F;     // CX across, DX down (mickeys / 8 units)
inline constexpr std::uint16_t mouse_driver_present = 0xFFFF;
inline constexpr std::uint16_t mouse_button_count = 3;

// Button bits of BX.
inline constexpr std::uint8_t mouse_left = 0x01;
inline constexpr std::uint8_t mouse_right = 0x02;
inline constexpr std::uint8_t mouse_middle = 0x04;

// INT 33h with the function in AX (0, 3, 4, 7, 8 and 0Fh are served; other
// functions change nothing). Positions are driver units, rows counted from
// the top: the host window spans the ranges of functions 7 and 8 (0..639
// across and 0..199 down after a reset), and positions are clamped to them.
// With no pointing device, as on a PC without a driver, reset answers AX = 0
// and the other functions change nothing.
void mouse_interrupt(MouseRegisters& registers);

}  // namespace pc
