// A shadow of the 256-entry colour table, edited in memory and sent to the
// display in blocks, and the palette of sixteen ramps of sixteen shades.
// Indices outside 0..255 change nothing (and read as 0).
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace raster {

// --- Names in the ramp palette -------------------------------------------

// The hues of pal_build_ramps in ramp order; colour index = 16 x ramp + shade.
enum Ramp : std::int16_t {
  Grey,
  Red,
  Rose,
  Magenta,
  Violet,
  Blue,
  Azure,
  Cyan,
  SeaGreen,
  Green,
  YellowGreen,
  Yellow,
  Orange,
  LightRed,
  LightGreen,
  LightBlue,
};
inline constexpr std::int16_t ramp_count = 16;
inline constexpr std::int16_t shade_count = 16;  // shade 0 is black, 15 the brightest

// The colour index of a shade of a ramp (0..15 each).
constexpr std::int16_t pal_ramp_color(int ramp, int shade) {
  return static_cast<std::int16_t>(ramp * shade_count + shade);
}

// --- The shadow table ----------------------------------------------------

using PaletteTable = std::array<std::uint8_t, 768>;  // red, green, blue per entry, index order
extern PaletteTable pal_shadow;                      // all zero at program load

void pal_set_entry(std::int16_t index, std::int16_t red, std::int16_t green,
                   std::int16_t blue);  // low bytes stored; display untouched
void pal_get_entry(std::int16_t index, std::int16_t& red, std::int16_t& green,
                   std::int16_t& blue);                   // the entry's bytes, 0..255
void pal_copy_entry(std::int16_t from, std::int16_t to);  // shadow entry to shadow entry

// --- Sending to the display ----------------------------------------------

void pal_load_entry(std::int16_t index);  // one shadow entry to its colour register
void pal_load_all();                      // the whole shadow, in sixteen blocks of sixteen
void pal_build_ramps();  // colour = 16 x ramp + shade, shade 0 black; then pal_load_all

// --- Video BIOS colour-register services ---------------------------------

void pal_dac_set_register(std::int16_t reg, std::int16_t red, std::int16_t green,
                          std::int16_t blue);
// count registers from first, three bytes each from table (only what fits).
void pal_dac_set_block(std::span<const std::uint8_t> table, std::int16_t first, std::int16_t count);

}  // namespace raster
