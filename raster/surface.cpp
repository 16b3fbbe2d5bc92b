#include "raster/surface.hpp"

#include <algorithm>
#include <cstring>

#include "platform/video.hpp"
#include "raster/internal.hpp"
#include "raster/palette.hpp"
#include "raster/random_clock.hpp"

namespace raster {
namespace {

constexpr std::array<std::uint16_t, 200> make_row_offsets() {
  std::array<std::uint16_t, 200> table{};
  for (int y = 0; y < 200; ++y)
    table[static_cast<std::size_t>(y)] = static_cast<std::uint16_t>((199 - y) * 320);
  return table;
}

}  // namespace

DrawState gr_state{};
const std::array<std::uint16_t, 200> gr_row_offset = make_row_offsets();
std::uint16_t gr_saved_mode = 0;

namespace detail {
bool force_slow_paths = false;
}  // namespace detail

void gr_set_mode() {}
void gr_restore_mode() {}
void gr_set_text_mode() {}
void gr_wait_retrace() {}
void gr_wait_retraces(std::uint16_t) {}
void gr_set_clip(std::int16_t, std::int16_t, std::int16_t, std::int16_t) {}
void gr_set_pattern(std::span<const std::uint8_t, 8>) {}
void gr_clear(std::int16_t) {}
void gr_prepare() {}
void gr_write_pixel(std::uint16_t) {}
void gr_reset_library() {}

}  // namespace raster
