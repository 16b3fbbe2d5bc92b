// The mouse driver (INT 33h), fed by the host's pointer.
#pragma once

#include <cstdint>

namespace platform {

// The registers of one driver call, in and out.
struct MouseRegisters {
  std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, es = 0, ds = 0;
  bool carry = false;
  bool zero = false;
};

// INT 33h with the function in AX (0, 3, 4, 7, 8 and 0Fh are served).
void mouse_interrupt(MouseRegisters& registers);

// --- Host side ---
inline constexpr std::uint8_t mouse_left = 0x01;
inline constexpr std::uint8_t mouse_right = 0x02;
inline constexpr std::uint8_t mouse_middle = 0x04;

// Whether a pointing device is there (the window host has one, headless none).
void set_mouse_present(bool present);
// The host pointer over the picture, in frame-buffer pixels from the top-left
// corner (0 <= x < 320, 0 <= y < 200; outside values are clamped), and the
// buttons held.
void host_mouse_state(double x, double y, std::uint8_t buttons);

}  // namespace platform
