// Helpers shared by the library's own sources, and the seams its tests use.
// Not part of the library's interface for programs.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "mode13/pc/video.hpp"
#include "mode13/raster/surface.hpp"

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

// The last window cut, with the clip it was cut from as one 8-byte value.
// Callers may assign the clip at any time, so each operation compares it
// with the clip of the moment (one compare instead of four clamps) and cuts
// again only when they differ.
struct CutWindow {
  std::uint64_t clip;
  Window window;
};
extern CutWindow last_cut;
void cut_window(std::uint64_t clip);  // refresh last_cut for this clip

static_assert(sizeof(ClipWindow) == sizeof(std::uint64_t));

// Whether the clip is still the one last cut, so that last_cut.window is
// the drawing window: a fast path can test it without making a call.
inline bool clip_unchanged() {
  return std::bit_cast<std::uint64_t>(gr_state.clip) == last_cut.clip;
}

inline Window drawing_window() {
  const auto clip = std::bit_cast<std::uint64_t>(gr_state.clip);
  if (clip != last_cut.clip) [[unlikely]]
    cut_window(clip);
  return last_cut.window;
}

// --- Pixels --------------------------------------------------------------

// Frame-buffer offset of an on-screen point (0 <= x < 320, 0 <= y < 200).
inline std::size_t pixel_offset(int x, int y) {
  return static_cast<std::size_t>(gr_row_offset[static_cast<std::size_t>(y)]) +
         static_cast<std::size_t>(x);
}

// Video memory is a global that never moves: reaching it costs nothing.
inline std::uint8_t* frame() { return pc::video_memory().data(); }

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
// fields of gr_state from the ones callers set. The four 16-bit results go
// out as two 32-bit stores of adjacent pairs, which takes fewer
// instructions than the compiler's own merging of four stores.
inline void prepare() {
  const auto color = static_cast<std::uint16_t>(gr_state.color);
  const auto mask = static_cast<std::uint16_t>(gr_state.color_mask);
  const auto mode = static_cast<std::uint16_t>(gr_state.write_mode);
  const auto inv_mask = static_cast<std::uint16_t>(mask ^ 0x00FF);
  const auto masked_color = static_cast<std::uint16_t>(color & mask);
  const auto color_or_inv_mask = static_cast<std::uint16_t>(color | inv_mask);
  const auto slow_path = static_cast<std::uint16_t>((inv_mask | mode) & 0xFF);
  const std::uint32_t first_pair = masked_color | std::uint32_t{color_or_inv_mask} << 16;
  const std::uint32_t second_pair = inv_mask | std::uint32_t{slow_path} << 16;
  std::memcpy(&gr_state.masked_color, &first_pair, sizeof first_pair);
  std::memcpy(&gr_state.inv_mask, &second_pair, sizeof second_pair);
}
static_assert(std::endian::native == std::endian::little);
static_assert(offsetof(DrawState, color_or_inv_mask) == offsetof(DrawState, masked_color) + 2);
static_assert(offsetof(DrawState, slow_path) == offsetof(DrawState, inv_mask) + 2);

// Whether an operation may store the colour byte directly (after gr_prepare).
inline bool plain_stores() { return (gr_state.slow_path & 0xFF) == 0 && !force_slow_paths; }

}  // namespace raster::detail
