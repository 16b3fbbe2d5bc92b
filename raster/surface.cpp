/*
 * Holds the global drawing state and the operations on the display as a whole: mode switches,
 * retrace waits, clearing and the single-pixel write. Setters store clip and pattern in gr_state,
 * gr_prepare derives further fields from it, and gr_write_pixel then combines the result with a
 * byte of the frame. A pixel's offset is its row's entry in gr_row_offset plus x.
 */
#include "mode13/raster/surface.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#include "mode13/pc/video.hpp"
#include "mode13/raster/internal.hpp"
#include "mode13/raster/mouse_detail.hpp"
#include "mode13/raster/palette.hpp"
#include "mode13/raster/random_clock.hpp"

namespace raster {
namespace {

// Row 0 is the bottom line of the display, which is the last line in memory.
constexpr RowOffsets make_row_offsets() {
  // Row 0 maps to 199 * 320 = 63680 and row 199 to 0, so every entry fits in 16 bits.
  RowOffsets table{};
  for (int y = 0; y < pc::screen_height; ++y) {
    table[static_cast<std::size_t>(y)] =
        static_cast<std::uint16_t>((pc::screen_height - 1 - y) * pc::screen_width);
  }
  return table;
}

bool in_retrace() {
  return (pc::port_in(pc::port_input_status) & pc::status_vertical_retrace) != 0;
}

}  // namespace

DrawState gr_state{};
const RowOffsets gr_row_offset = make_row_offsets();
std::uint16_t gr_saved_mode = 0;

namespace detail {
bool force_slow_paths = false;

namespace {
constexpr Window cut_to_screen(ClipWindow c) {
  return {std::clamp<int>(c.x_min, 0, pc::screen_width),
          std::clamp<int>(c.x_end, 0, pc::screen_width),
          std::clamp<int>(c.y_min, 0, pc::screen_height),
          std::clamp<int>(c.y_end, 0, pc::screen_height)};
}
}  // namespace

// Pairs a clip window's raw 64 bits with that window cut to the screen. It starts from the default
// window, so key and result agree before cut_window first runs; replace both together.
CutWindow last_cut{std::bit_cast<std::uint64_t>(ClipWindow{}), cut_to_screen(ClipWindow{})};

void cut_window(std::uint64_t clip) {
  last_cut = {clip, cut_to_screen(std::bit_cast<ClipWindow>(clip))};
}

void fill_bytes(std::uint8_t* at, std::uint8_t value, std::size_t count) {
  std::memset(at, value, count);
}
}  // namespace detail

void gr_set_mode() {
  // The mode must be read before the switch, or the graphics mode itself would be remembered.
  gr_saved_mode = pc::get_video_mode() & 0xFF;
  // Bit 7 clear: the BIOS clears video memory as it enters the mode.
  pc::set_video_mode(pc::mode_vga_320x200);
}

void gr_restore_mode() { pc::set_video_mode(static_cast<std::uint8_t>(gr_saved_mode & 0xFF)); }

void gr_set_text_mode() { pc::set_video_mode(pc::mode_text_80x25_grey); }

void gr_wait_retrace() {
  // Let a retrace already in progress end, so the return marks a fresh one.
  while (in_retrace()) {
  }
  while (!in_retrace()) {
  }
}

void gr_wait_retraces(std::uint16_t n) {
  for (std::uint16_t i = 0; i < n; ++i) gr_wait_retrace();
}

void gr_set_clip(std::int16_t x_min, std::int16_t y_min, std::int16_t x_end, std::int16_t y_end) {
  auto clamp_x = [](std::int16_t v) {
    return static_cast<std::int16_t>(std::clamp<int>(v, 0, pc::screen_width));
  };
  auto clamp_y = [](std::int16_t v) {
    return static_cast<std::int16_t>(std::clamp<int>(v, 0, pc::screen_height));
  };
  // The fields are stored as x pair, then y pair, unlike the parameter order. Ends may equal 320
  // and 200 because they are exclusive. Swapped corners are not reordered; such a window contains
  // no point.
  gr_state.clip = {clamp_x(x_min), clamp_x(x_end), clamp_y(y_min), clamp_y(y_end)};
}

void gr_set_pattern(std::span<const std::uint8_t, 8> pattern) {
  std::copy(pattern.begin(), pattern.end(), gr_state.fill_pattern.begin());
}

void gr_clear(std::int16_t color) {
  auto& screen = pc::video_memory();
  std::memset(screen.data(), color & 0xFF, screen.size());
}

void gr_prepare() { detail::prepare(); }

void gr_write_pixel(std::uint16_t offset) {
  // A 16-bit offset can reach 65535, beyond the 64,000 bytes of the frame, so this check keeps the
  // write inside it.
  if (offset >= pc::frame_buffer_size) return;
  detail::combine_pixel(detail::frame()[offset]);
}

void gr_reset_library() {
  gr_state = DrawState{};
  gr_saved_mode = 0;
  // Only the table in memory is zeroed; no load follows here, so this step leaves the colour
  // registers as they were.
  pal_shadow.fill(0);
  rnd_state = rnd_initial_state;
  detail::reset_pointer_and_registers();
}

}  // namespace raster
