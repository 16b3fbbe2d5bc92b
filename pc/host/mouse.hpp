// The host's side of the mouse driver: the pointing device and where the
// host pointer is. Programs only call the driver.
#pragma once

#include <cstdint>

#include "mode13/pc/mouse.hpp"

namespace pc {

// Whether a pointing device is there (the window host has one, headless none).
void set_mouse_present(bool present);
// Whether the program has reset the mouse driver: it then reads the mouse
// and draws its own pointer, if any, so the host's cursor is in the way.
bool mouse_taken_by_program();
// The host pointer over the picture, in frame-buffer pixels from the top-left
// corner (0 <= x < 320, 0 <= y < 200; outside values are clamped), and the
// buttons held. A position set by the program holds until this one changes.
void host_mouse_state(double x, double y, std::uint8_t buttons);

}  // namespace pc
