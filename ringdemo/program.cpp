/*
 * Runs the demo as three callbacks that program() hands to the platform. The first seeds the
 * random source and draws the palette and the ring places from it. Each frame then draws one
 * circle per ring and grows the ring by a pixel, with ring_table carrying the state from frame to
 * frame. The last restores the display before the credit line is written.
 */
#include "mode13/ringdemo/program.hpp"

#include <optional>

#include "mode13/pc/clock.hpp"
#include "mode13/pc/console.hpp"
#include "mode13/pc/keyboard.hpp"
#include "mode13/pc/video.hpp"
#include "mode13/ringdemo/palette.hpp"
#include "mode13/ringdemo/rasteriser.hpp"
#include "mode13/ringdemo/rings.hpp"

namespace ringdemo {
namespace {

std::optional<int> start() {
  ring_reset_table();
  if (!pc::enter_mode13()) {
    pc::write_standard_error(no_vga_message);
    return 255;
  }
  // Must follow ring_reset_table, which sets the random state back to 0 and would undo the seed.
  ring_srand(static_cast<std::uint16_t>(pc::calendar_seconds() & 0xFFFF));
  ring_random_palette();
  for (std::int16_t i = 0; i < ring_count; ++i) ring_place(i);
  return std::nullopt;
}

bool frame() {
  if (pc::key_waiting()) {
    const std::uint16_t key = pc::read_key();
    if ((key >> 8) == pc::scan_escape) return false;
    ring_random_palette();
  }
  for (std::int16_t i = 0; i < ring_count; ++i) {
    Ring& ring = ring_table[static_cast<std::size_t>(i)];
    // The test is strict, so the circle of max_radius is still drawn: a maximum of 3 gives radii
    // 0, 1, 2 and 3 over four frames, and the fifth frame places the ring anew.
    if (ring.radius > ring.max_radius) ring_place(i);
    ring_draw_circle(ring.center_x, ring.center_y, ring.radius, ring_circle_color(ring));
    ++ring.radius;
  }
  return true;
}

int finish() {
  pc::restore_startup_display();
  return pc::write_standard_error(credit_line) ? 0 : 255;
}

}  // namespace

const pc::Program& program() {
  static const pc::Program ringdemo{
      "ringdemo", "sixteen growing rings of colour bands; any key re-rolls the palette, Esc quits",
      start, frame, finish};
  return ringdemo;
}

}  // namespace ringdemo
