// The drawing surface: the 320 x 200 frame buffer addressed from the
// bottom-left corner, the one global drawing state, mode switches, the
// retrace wait and the per-pixel write every drawing operation shares.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "mode13/pc/video.hpp"

namespace raster {

// --- Drawing state -------------------------------------------------------

// Half-open: a point is inside when x_min <= x < x_end and y_min <= y < y_end.
struct ClipWindow {
  std::int16_t x_min = 0, x_end = pc::screen_width, y_min = 0, y_end = pc::screen_height;
};

// How a drawn pixel combines with the one already there (low byte counts).
enum WriteMode : std::int16_t { Replace = 0, And = 1, Or = 2, Xor = 3 };

// Callers assign color, color_mask, write_mode and line_style directly; the
// next four fields are derived by gr_prepare at the start of each operation.
struct DrawState {
  std::int16_t color = 0;              // low byte: the colour index drawn
  std::int16_t color_mask = 0x00FF;    // pixel bits drawing may change
  std::int16_t write_mode = 0;         // a WriteMode
  std::uint16_t line_style = 0xFFFF;   // bit 15 decides the next line pixel
  std::int16_t masked_color = 0;       // color AND color_mask
  std::int16_t color_or_inv_mask = 0;  // color OR inv_mask
  std::int16_t inv_mask = 0;           // color_mask XOR 0x00FF
  std::int16_t slow_path = 0;          // nonzero: every pixel via gr_write_pixel
  ClipWindow clip{};
  std::array<std::uint8_t, 8> fill_pattern{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
};

using RowOffsets = std::array<std::uint16_t, pc::screen_height>;
extern DrawState gr_state;              // the one drawing state
extern const RowOffsets gr_row_offset;  // row y -> (199 - y) * 320
extern std::uint16_t gr_saved_mode;     // video mode found by gr_set_mode

// --- Display modes and retrace -------------------------------------------

void gr_set_mode();       // remember the current mode, enter 320 x 200 x 256 (screen cleared)
void gr_restore_mode();   // back to the mode gr_set_mode remembered (0 if none)
void gr_set_text_mode();  // 80 x 25 text mode 2; the remembered mode is kept
void gr_wait_retrace();   // return at the start of the next vertical retrace
void gr_wait_retraces(std::uint16_t n);  // gr_wait_retrace n times; 0 returns at once

// --- Settings with setters -----------------------------------------------

// Note the order: first corner (x, y), then the far corner. Clamped to the screen.
void gr_set_clip(std::int16_t x_min, std::int16_t y_min, std::int16_t x_end, std::int16_t y_end);
void gr_set_pattern(std::span<const std::uint8_t, 8> pattern);  // copy into fill_pattern

// --- Whole screen --------------------------------------------------------

void gr_clear(std::int16_t color);  // every pixel to the low byte; ignores clip and modes

// --- Building blocks (internal, public for tests) ------------------------

void gr_prepare();                          // compute the derived fields of gr_state
void gr_write_pixel(std::uint16_t offset);  // combine colour and pixel; offsets past 63,999 ignored

// --- Library lifecycle ---------------------------------------------------

// Every piece of library state back to its program-load value, so a program
// run a second time in the same process starts as a fresh process would.
void gr_reset_library();

}  // namespace raster
