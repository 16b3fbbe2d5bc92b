/*
 * Keeps the adapter's state in the shared machine, with the pixels in a global of their own. Mode
 * changes open or close the host display and reset the colour port sequence. Port writes and the
 * register calls fill the same colour table, while status reads turn a clock, real or virtual,
 * into a retrace bit.
 */
#include "mode13/pc/video.hpp"

#include <algorithm>
#include <chrono>

#include "mode13/pc/machine_state.hpp"

namespace pc {

alignas(32) FrameBuffer detail::segment_a000{};

namespace {

using detail::machine;

constexpr std::uint64_t refresh_period_ns = 1'000'000'000ull / 70;
// The sync pulse is a short part of each refresh; a sixteenth is long enough
// that a polling loop cannot miss it.
constexpr std::uint64_t retrace_length_ns = refresh_period_ns / 16;
// Each status read moves a virtual retrace on by a 32nd of a refresh.
constexpr std::uint64_t virtual_step_ns = refresh_period_ns / 32;

// The virtual clock moves only when read, so a polling loop gets the same sequence each time.
// Counted from zero, reads 31 and 32 of the first refresh fall in the retrace, and read 33 is past
// it.
std::uint64_t retrace_clock_ns() {
  auto& m = machine();
  if (m.virtual_retrace) {
    m.virtual_time_ns += virtual_step_ns;
    return m.virtual_time_ns;
  }
  auto since_epoch = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count());
}

// Does nothing when already open, so setting mode 13h again does not reopen the display.
bool open_display() {
  auto& m = machine();
  if (m.display_open) return true;
  m.display_open = m.display != nullptr && m.display->open();
  return m.display_open;
}

void close_display() {
  auto& m = machine();
  if (m.display_open && m.display != nullptr) m.display->close();
  m.display_open = false;
}

}  // namespace

std::uint8_t get_video_mode() { return machine().video_mode; }

int text_rows() { return machine().text_rows; }

bool display_is_open() { return machine().display_open; }

// Bit 7 is split off before the mode is stored: 93h gives mode 13h with the pixels kept. Resetting
// dac_ports drops a half-sent colour; the colour table itself stays.
void set_video_mode(std::uint8_t mode) {
  auto& m = machine();
  const bool keep_memory = (mode & 0x80) != 0;
  const std::uint8_t number = mode & 0x7F;
  m.video_mode = number;
  m.dac_ports = {};
  if (number == mode_vga_320x200) {
    m.text_rows = 0;
    if (!keep_memory) video_memory().fill(0);
    open_display();
  } else {
    m.text_rows = 25;
    close_display();
  }
}

// The display is opened first, so that a failure returns before the mode or the pixels change.
bool enter_mode13() {
  if (!open_display()) return false;
  set_video_mode(mode_vga_320x200);
  return true;
}

void restore_startup_display() {
  auto& m = machine();
  set_video_mode(m.startup_mode);
  // Must follow set_video_mode, which writes its own row count.
  m.text_rows = m.startup_text_rows;
}

void port_out(std::uint16_t port, std::uint8_t value) {
  auto& ports = machine().dac_ports;
  if (port == port_dac_write_index) {
    ports.write_index = value;
    ports.component = 0;
  } else if (port == port_dac_data) {
    // Each intensity is stored as it arrives, so a colour can be partly updated between writes.
    DacEntry& entry = machine().dac[ports.write_index];
    const std::uint8_t intensity = value & 0x3F;
    if (ports.component == 0) entry.red = intensity;
    if (ports.component == 1) entry.green = intensity;
    if (ports.component == 2) entry.blue = intensity;
    if (++ports.component == 3) {
      ports.component = 0;
      ports.write_index = static_cast<std::uint8_t>(ports.write_index + 1);  // wraps 255 -> 0
    }
  }
}

std::uint8_t port_in(std::uint16_t port) {
  if (port != port_input_status) return 0xFF;
  // The retrace is the last sixteenth of each refresh period.
  const std::uint64_t phase = retrace_clock_ns() % refresh_period_ns;
  const bool in_retrace = phase >= refresh_period_ns - retrace_length_ns;
  return in_retrace ? static_cast<std::uint8_t>(status_vertical_retrace | 0x01) : 0x00;
}

void dac_set_register(std::uint16_t reg, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  if (reg > 255) return;
  machine().dac[reg] = {static_cast<std::uint8_t>(red & 0x3F),
                        static_cast<std::uint8_t>(green & 0x3F),
                        static_cast<std::uint8_t>(blue & 0x3F)};
}

// The smallest of three limits wins: first 250 and count 10 with a 30-byte table set six
// registers, 250 to 255.
void dac_set_block(std::span<const std::uint8_t> table, std::uint16_t first, std::uint16_t count) {
  const std::size_t fit_table = table.size() / 3;
  const std::size_t fit_dac = first < 256 ? 256u - first : 0u;
  const std::size_t n = std::min<std::size_t>({count, fit_table, fit_dac});
  for (std::size_t i = 0; i < n; ++i) {
    dac_set_register(static_cast<std::uint16_t>(first + i), table[3 * i], table[3 * i + 1],
                     table[3 * i + 2]);
  }
}

const DacPalette& dac() { return machine().dac; }

}  // namespace pc
