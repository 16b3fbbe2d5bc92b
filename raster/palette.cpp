/*
 * Keeps an editable colour table in memory and copies it to the display's colour registers only on
 * request. Setting or copying an entry touches pal_shadow alone, so a change becomes visible once
 * a load call passes the bytes on, singly or in blocks. Building the ramps overwrites the whole
 * table from a per-ramp recipe and then loads it. The two direct register services bypass the
 * table, so colours sent through them are not recorded in it.
 */
#include "mode13/raster/palette.hpp"

#include <algorithm>

#include "mode13/pc/video.hpp"
#include "mode13/raster/internal.hpp"

namespace raster {
namespace {

constexpr int palette_entries = 256;
constexpr std::size_t bytes_per_entry = 3;

bool valid_index(int index) { return index >= 0 && index < palette_entries; }

std::size_t entry_start(int index) { return static_cast<std::size_t>(index) * bytes_per_entry; }

// The three intensities of a shade: half strength, full strength (saturating
// at 63 from shade 8) and the whitening that the top shades add.
struct ShadeLevels {
  std::int16_t half, full, white;
};

// Shade 4 gives half 16, full 32, white 0; shade 8 gives 32, 63 (64 cut to 63), 0; shade 15 gives
// 60, 63, 56. Without the cut, full would pass 63 from shade 8 on.
ShadeLevels shade_levels(int shade) {
  return {static_cast<std::int16_t>(4 * shade), static_cast<std::int16_t>(std::min(8 * shade, 63)),
          static_cast<std::int16_t>(shade <= 8 ? 0 : 8 * (shade - 8))};
}

// Which level each component of a ramp takes.
enum Level : std::uint8_t { H, F, W };
struct RampRecipe {
  Level red, green, blue;
};
// Rows are looked up by ramp number, so their order must match the Ramp enum. Orange at shade 10
// takes full, half and white, which is 63, 40, 16.
constexpr std::array<RampRecipe, ramp_count> ramp_recipes{{
    {H, H, H},  // grey
    {F, W, W},  // red
    {F, W, H},  // rose
    {F, W, F},  // magenta
    {H, W, F},  // violet
    {W, W, F},  // blue
    {W, H, F},  // azure
    {W, F, F},  // cyan
    {W, F, H},  // sea green
    {W, F, W},  // green
    {H, F, W},  // yellow-green
    {F, F, W},  // yellow
    {F, H, W},  // orange
    {F, H, H},  // light red
    {H, F, H},  // light green
    {H, H, F},  // light blue
}};
// Ties the table's length to the last Ramp enumerator; the order of the rows is not checked.
static_assert(ramp_recipes.size() == LightBlue + 1);

std::int16_t pick(Level level, const ShadeLevels& s) {
  return level == H ? s.half : level == F ? s.full : s.white;
}

}  // namespace

PaletteTable pal_shadow{};

namespace detail {
// Block loads go through this variable, so assigning another function redirects them, while
// pal_dac_set_register still calls the pc layer directly.
DacBlockLoad dac_block_load = pc::dac_set_block;
}  // namespace detail

// Components are cut to their low byte, not clamped: 256 is stored as 0 and -1 as 255.
void pal_set_entry(std::int16_t index, std::int16_t red, std::int16_t green, std::int16_t blue) {
  if (!valid_index(index)) return;
  const std::size_t at = entry_start(index);
  pal_shadow[at] = static_cast<std::uint8_t>(red & 0xFF);
  pal_shadow[at + 1] = static_cast<std::uint8_t>(green & 0xFF);
  pal_shadow[at + 2] = static_cast<std::uint8_t>(blue & 0xFF);
}

void pal_get_entry(std::int16_t index, std::int16_t& red, std::int16_t& green, std::int16_t& blue) {
  if (!valid_index(index)) {
    red = green = blue = 0;
    return;
  }
  const std::size_t at = entry_start(index);
  red = pal_shadow[at];
  green = pal_shadow[at + 1];
  blue = pal_shadow[at + 2];
}

void pal_copy_entry(std::int16_t from, std::int16_t to) {
  if (!valid_index(from) || !valid_index(to)) return;
  std::copy_n(pal_shadow.begin() + static_cast<std::ptrdiff_t>(entry_start(from)), bytes_per_entry,
              pal_shadow.begin() + static_cast<std::ptrdiff_t>(entry_start(to)));
}

void pal_load_entry(std::int16_t index) {
  if (!valid_index(index)) return;
  const std::size_t at = entry_start(index);
  pal_dac_set_register(index, pal_shadow[at], pal_shadow[at + 1], pal_shadow[at + 2]);
}

void pal_load_all() {
  // Sixteen BIOS calls of sixteen entries rather than 256 single ones.
  constexpr int block = 16;
  for (int first = 0; first < palette_entries; first += block) {
    // The last block starts at entry 240 and covers bytes 720 to 767, which ends exactly at the
    // table's end.
    pal_dac_set_block(
        std::span<const std::uint8_t>(pal_shadow).subspan(entry_start(first), entry_start(block)),
        static_cast<std::int16_t>(first), block);
  }
}

void pal_build_ramps() {
  // Shade 0 makes all three levels 0, so each ramp starts black. The two loops reach every index
  // from 0 to 255 once, so no earlier entry survives.
  for (int shade = 0; shade < shade_count; ++shade) {
    const ShadeLevels levels = shade_levels(shade);
    for (int ramp = 0; ramp < ramp_count; ++ramp) {
      const RampRecipe& r = ramp_recipes[static_cast<std::size_t>(ramp)];
      pal_set_entry(pal_ramp_color(ramp, shade), pick(r.red, levels), pick(r.green, levels),
                    pick(r.blue, levels));
    }
  }
  pal_load_all();
}

void pal_dac_set_register(std::int16_t reg, std::int16_t red, std::int16_t green,
                          std::int16_t blue) {
  if (!valid_index(reg)) return;
  pc::dac_set_register(static_cast<std::uint16_t>(reg), static_cast<std::uint8_t>(red & 0xFF),
                       static_cast<std::uint8_t>(green & 0xFF),
                       static_cast<std::uint8_t>(blue & 0xFF));
}

void pal_dac_set_block(std::span<const std::uint8_t> table, std::int16_t first,
                       std::int16_t count) {
  // The BIOS skips registers past 255 and entries past the table's end.
  if (!valid_index(first) || count < 0) return;
  // The casts rely on the check above: a count of -1 would otherwise turn into 65535.
  detail::dac_block_load(table, static_cast<std::uint16_t>(first),
                         static_cast<std::uint16_t>(count));
}

}  // namespace raster
