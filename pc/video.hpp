// The VGA adapter as the programs see it: video memory, BIOS video modes,
// the colour table (DAC) behind ports 3C8h/3C9h and the input status port 3DAh.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace pc {

inline constexpr int screen_width = 320;
inline constexpr int screen_height = 200;
inline constexpr std::size_t frame_buffer_size = 64000;

// Mode 13h video memory: 320 x 200 colour indices, row-major, top line first.
using FrameBuffer = std::array<std::uint8_t, frame_buffer_size>;

// One colour register of the DAC; each intensity is 0..63.
struct DacEntry {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const DacEntry&) const = default;
};
using DacPalette = std::array<DacEntry, 256>;

inline constexpr std::uint8_t mode_text_80x25 = 0x03;  // the mode a PC starts in
inline constexpr std::uint8_t mode_text_80x25_grey = 0x02;
inline constexpr std::uint8_t mode_vga_320x200 = 0x13;

inline constexpr std::uint16_t port_dac_write_index = 0x3C8;
inline constexpr std::uint16_t port_dac_data = 0x3C9;
inline constexpr std::uint16_t port_input_status = 0x3DA;
inline constexpr std::uint8_t status_vertical_retrace = 0x08;

namespace detail {
// Video memory itself: a plain global rather than a member of the machine,
// so that drawing code reaches it with no call and no first-use check.
// reset_machine clears it with the rest of the machine. Every 320-byte
// line starts on a 32-byte boundary; no wider, since the address checker
// leaves globals aligned wider than that unguarded.
alignas(32) extern FrameBuffer segment_a000;
}  // namespace detail

// Segment A000h. Writes show at the next present; reads give what is stored.
inline FrameBuffer& video_memory() { return detail::segment_a000; }

// INT 10h AH=0Fh: the current mode number.
std::uint8_t get_video_mode();
// Text rows of the current mode (25 in the start-up mode, 0 in mode 13h).
int text_rows();
// INT 10h AH=00h. Bit 7 of the mode keeps video memory; otherwise entering
// mode 13h clears it to index 0. Entering mode 13h opens the host display
// and leaving it closes the display; when no display can be had the mode
// still changes (the BIOS call reports nothing) but nothing is shown.
void set_video_mode(std::uint8_t mode);
// The switch with a capability test: false (display untouched, mode
// unchanged) when no display can be had, else mode 13h with all pixels 0.
bool enter_mode13();
// Back to the mode and text-row count found at start-up.
void restore_startup_display();
// True while the host display shows mode 13h.
bool display_is_open();

// OUT to 3C8h (write index) or 3C9h (red, green, blue, then the index
// advances by itself). Values are taken modulo 64, as the 6-bit DAC does.
// Other ports are ignored.
void port_out(std::uint16_t port, std::uint8_t value);
// IN from 3DAh: bit 3 set during the vertical retrace of a 70 Hz refresh.
// Other ports read 0xFF.
std::uint8_t port_in(std::uint16_t port);

// INT 10h AX=1010h: one colour register, in effect on return.
void dac_set_register(std::uint16_t reg, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
// INT 10h AX=1012h: count registers from first, three bytes each from
// table. Registers past 255 and entries past the end of table are skipped.
void dac_set_block(std::span<const std::uint8_t> table, std::uint16_t first, std::uint16_t count);
// The colour table as the display shows it.
const DacPalette& dac();

// A 6-bit intensity as the host's 8-bit value, rounded to nearest.
constexpr std::uint8_t dac_to_8bit(std::uint8_t v) {
  return static_cast<std::uint8_t>((static_cast<unsigned>(v & 0x3F) * 255u + 31u) / 63u);
}

}  // namespace pc
