#include "ringdemo/program.hpp"

#include <optional>

#include "platform/clock.hpp"
#include "platform/console.hpp"
#include "platform/keyboard.hpp"
#include "platform/video.hpp"
#include "ringdemo/palette.hpp"
#include "ringdemo/rasteriser.hpp"
#include "ringdemo/rings.hpp"

namespace ringdemo {
namespace {

std::optional<int> start() {
  ring_reset_table();
  if (!platform::enter_mode13()) {
    platform::write_standard_error(no_vga_message);
    return 255;
  }
  ring_srand(static_cast<std::uint16_t>(platform::calendar_seconds() & 0xFFFF));
  ring_random_palette();
  for (std::int16_t i = 0; i < ring_count; ++i) ring_place(i);
  return std::nullopt;
}

bool frame() {
  if (platform::key_waiting()) {
    const std::uint16_t key = platform::read_key();
    if ((key >> 8) == platform::scan_escape) return false;
    ring_random_palette();
  }
  for (std::int16_t i = 0; i < ring_count; ++i) {
    Ring& ring = ring_table[static_cast<std::size_t>(i)];
    if (ring.radius > ring.max_radius) ring_place(i);
    ring_draw_circle(ring.center_x, ring.center_y, ring.radius, ring_circle_color(ring));
    ++ring.radius;
  }
  return true;
}

int finish() {
  platform::restore_startup_display();
  return platform::write_standard_error(credit_line) ? 0 : 255;
}

}  // namespace

const platform::Program& program() {
  static const platform::Program ringdemo{
      "ringdemo", "sixteen growing rings of colour bands; any key re-rolls the palette, Esc quits",
      start, frame, finish};
  return ringdemo;
}

}  // namespace ringdemo
