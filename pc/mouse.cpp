#include "mode13/pc/mouse.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "mode13/pc/host/mouse.hpp"
#include "mode13/pc/machine_state.hpp"
#include "mode13/pc/video.hpp"

namespace pc {
namespace {

detail::MouseState& mouse() { return detail::machine().mouse; }

std::int32_t as_signed(std::uint16_t v) { return static_cast<std::int16_t>(v); }
std::uint16_t as_register(std::int32_t v) { return static_cast<std::uint16_t>(v & 0xFFFF); }

// A host coordinate inside 0..pixels (NaN counts as 0).
double clamp_host(double v, int pixels) {
  if (!(v >= 0)) return 0;
  return std::min(v, static_cast<double>(pixels));
}

// The window spans the range: pixel 0 is its minimum, the last pixel its
// maximum, so after the library's set-up (0..8 x 319) each pixel is 8 units.
std::int32_t host_to_units(double pixel, int pixels, std::int32_t lo, std::int32_t hi) {
  const double units = std::floor(pixel * static_cast<double>(hi - lo) / (pixels - 1));
  return static_cast<std::int32_t>(std::clamp<double>(lo + units, lo, hi));
}

std::int32_t position_x() {
  const auto& m = mouse();
  const std::int32_t x =
      m.pinned ? m.pinned_x : host_to_units(m.host_x, screen_width, m.x_min, m.x_max);
  return std::clamp(x, m.x_min, m.x_max);
}

std::int32_t position_y() {
  const auto& m = mouse();
  const std::int32_t y =
      m.pinned ? m.pinned_y : host_to_units(m.host_y, screen_height, m.y_min, m.y_max);
  return std::clamp(y, m.y_min, m.y_max);
}

void reset_driver(MouseRegisters& r) {
  auto& m = mouse();
  if (!m.present) {
    r.ax = 0;
    return;
  }
  const detail::MouseState fresh{};
  m.x_min = fresh.x_min;
  m.x_max = fresh.x_max;
  m.y_min = fresh.y_min;
  m.y_max = fresh.y_max;
  m.horizontal_ratio = fresh.horizontal_ratio;
  m.vertical_ratio = fresh.vertical_ratio;
  // The host pointer is absolute: a driver centres its cursor only because
  // it has no such position, so the middle is for when none is known yet.
  m.pinned = !m.host_reported;
  m.pinned_x = fresh.pinned_x;
  m.pinned_y = fresh.pinned_y;
  m.taken = true;
  r.ax = mouse_driver_present;
  r.bx = mouse_button_count;
}

// A range given the wrong way round is taken the right way round.
void set_range(std::int32_t& lo, std::int32_t& hi, const MouseRegisters& r) {
  lo = std::min(as_signed(r.cx), as_signed(r.dx));
  hi = std::max(as_signed(r.cx), as_signed(r.dx));
}

}  // namespace

void mouse_interrupt(MouseRegisters& r) {
  if (r.ax == mouse_reset) {
    reset_driver(r);
    return;
  }
  auto& m = mouse();
  if (!m.present) return;
  switch (r.ax) {
    case mouse_get_status:
      r.bx = m.buttons;
      r.cx = as_register(position_x());
      r.dx = as_register(position_y());
      break;
    case mouse_set_position:
      m.pinned = true;
      m.pinned_x = as_signed(r.cx);
      m.pinned_y = as_signed(r.dx);
      break;
    case mouse_x_range:
      set_range(m.x_min, m.x_max, r);
      break;
    case mouse_y_range:
      set_range(m.y_min, m.y_max, r);
      break;
    case mouse_set_ratio:
      m.horizontal_ratio = r.cx;
      m.vertical_ratio = r.dx;
      break;
    default:
      break;
  }
}

void set_mouse_present(bool present) { mouse().present = present; }

bool mouse_taken_by_program() { return mouse().taken; }

void host_mouse_state(double x, double y, std::uint8_t buttons) {
  auto& m = mouse();
  x = clamp_host(x, screen_width);
  y = clamp_host(y, screen_height);
  if (!m.host_reported || x != m.host_x || y != m.host_y) m.pinned = false;
  m.host_reported = true;
  m.host_x = x;
  m.host_y = y;
  m.buttons = buttons & (mouse_left | mouse_right | mouse_middle);
}

}  // namespace pc
