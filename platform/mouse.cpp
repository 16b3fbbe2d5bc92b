#include "platform/mouse.hpp"

namespace platform {

// The driver is not installed yet: every call leaves AX 0 ("no driver").
void mouse_interrupt(MouseRegisters& registers) { registers.ax = 0; }

void set_mouse_present(bool) {}
void host_mouse_state(double, double, std::uint8_t) {}

}  // namespace platform
