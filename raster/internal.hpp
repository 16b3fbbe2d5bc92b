// Helpers shared by the library's own sources, and the seams its tests use.
// Not part of the library's interface for programs.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "pc/video.hpp"
#include "raster/surface.hpp"

namespace raster::detail {

// --- Test seams ----------------------------------------------------------

// True: every operation takes its per-pixel path, so tests can check that
// the fast paths write exactly the same pixels.
extern bool force_slow_paths;

// The video BIOS block load behind pal_dac_set_block; tests may wrap it to
// watch the calls.
using DacBlockLoad = void (*)(std::span<const std::uint8_t> table, std::uint16_t first,
                              std::uint16_t count);
extern DacBlockLoad dac_block_load;

// --- Clip window as the drawing code uses it -----------------------------

// The clip window in int, cut to the screen: callers may assign gr_state.clip
// directly, and no drawn pixel may land outside the frame buffer.
struct Window {
  int x_min, x_end, y_min, y_end;
  bool contains(int x, int y) const { return x >= x_min && x < x_end && y >= y_min && y < y_end; }
};

inline Window drawing_window() {
  const ClipWindow& c = gr_state.clip;
  return {std::clamp<int>(c.x_min, 0, pc::screen_width),
          std::clamp<int>(c.x_end, 0, pc::screen_width),
          std::clamp<int>(c.y_min, 0, pc::screen_height),
          std::clamp<int>(c.y_end, 0, pc::screen_height)};
}

// --- Pixels --------------------------------------------------------------

// Frame-buffer offset of an on-screen point (0 <= x < 320, 0 <= y < 200).
inline std::size_t pixel_offset(int x, int y) {
  return static_cast<std::size_t>(gr_row_offset[static_cast<std::size_t>(y)]) +
         static_cast<std::size_t>(x);
}

// Video memory never moves, so its address is asked for once per process;
// each operation then reaches it without a call.
inline std::uint8_t* frame() {
  static std::uint8_t* const pixels = pc::video_memory().data();
  return pixels;
}

// memset kept in another source file: where the compiler can bound the
// length (a row is at most 320 bytes) it inlines a string instruction that
// is several times slower than the C library for short runs.
void fill_bytes(std::uint8_t* at, std::uint8_t value, std::size_t count);

inline std::uint8_t color_byte() { return static_cast<std::uint8_t>(gr_state.color & 0xFF); }

// The write-mode rule of gr_write_pixel on one byte; only low bytes count,
// so a zero slow_path always means a plain store of the colour.
inline void combine_pixel(std::uint8_t& pixel) {
  const auto mode = static_cast<std::uint8_t>(gr_state.write_mode & 0xFF);
  const auto masked = static_cast<std::uint8_t>(gr_state.masked_color & 0xFF);
  if (mode == Replace) {
    pixel = static_cast<std::uint8_t>((pixel & gr_state.inv_mask) | masked);
  } else if (mode == Xor) {
    pixel = static_cast<std::uint8_t>(pixel ^ masked);
  } else if (mode == Or) {
    pixel = static_cast<std::uint8_t>(pixel | masked);
  } else {
    pixel = static_cast<std::uint8_t>(pixel & gr_state.color_or_inv_mask);
  }
}

// gr_prepare in line, for the library's own operations: the derived
// fields of gr_state from the ones callers set.
inline void prepare() {
  gr_state.inv_mask = static_cast<std::int16_t>(gr_state.color_mask ^ 0x00FF);
  gr_state.masked_color = static_cast<std::int16_t>(gr_state.color & gr_state.color_mask);
  gr_state.color_or_inv_mask = static_cast<std::int16_t>(gr_state.color | gr_state.inv_mask);
  gr_state.slow_path = static_cast<std::int16_t>((gr_state.inv_mask | gr_state.write_mode) & 0xFF);
}

// Whether an operation may store the colour byte directly (after gr_prepare).
inline bool plain_stores() { return (gr_state.slow_path & 0xFF) == 0 && !force_slow_paths; }

}  // namespace raster::detail
