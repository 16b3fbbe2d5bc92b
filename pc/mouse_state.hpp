// The mouse driver's state, part of the emulated PC (platform sources only).
#pragma once

#include <cstdint>

namespace pc::detail {

struct MouseState {
  bool present = false;  // a pointing device is there (the window host has one)
  // The program reset the driver: it reads the mouse, and as this driver
  // shows no cursor of its own, any pointer on the screen is the program's.
  bool taken = false;
  // The ranges of functions 7 and 8, in driver units; the defaults are a
  // driver's in the 320 x 200 mode (a virtual screen of 640 x 200).
  std::int32_t x_min = 0, x_max = 639;
  std::int32_t y_min = 0, y_max = 199;
  // Mickeys per 8 units (function 0Fh), kept for the program; the host's
  // pointer is absolute, so they do not change the mapping.
  std::uint16_t horizontal_ratio = 8, vertical_ratio = 16;
  // The host pointer in frame-buffer pixels, and the buttons held.
  bool host_reported = false;
  double host_x = 0, host_y = 0;
  std::uint8_t buttons = 0;
  // A position the program set (function 4) holds until the host pointer
  // moves. Until the host reports one, the cursor is in the middle of the
  // screen, where a driver puts it.
  bool pinned = true;
  std::int32_t pinned_x = 320, pinned_y = 100;
};

}  // namespace pc::detail
