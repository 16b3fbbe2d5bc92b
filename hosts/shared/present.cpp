#include "hosts/shared/present.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

namespace hosts {
namespace {

// The first pixel of a group in the low byte, whatever the byte order.
[[maybe_unused]] constexpr std::uint64_t byte_swapped(std::uint64_t v) {
  std::uint64_t r = 0;
  for (int b = 0; b < 8; ++b) r = r << 8 | ((v >> (8 * b)) & 0xFF);
  return r;
}

// The 64 intensities as 8-bit values, so a lookup is built without division.
constexpr std::array<std::uint32_t, 64> levels = [] {
  std::array<std::uint32_t, 64> table{};
  for (std::uint8_t v = 0; v < 64; ++v) table[v] = pc::dac_to_8bit(v);
  return table;
}();

}  // namespace

ColourLookup argb_lookup(const pc::DacPalette& dac) {
  ColourLookup lookup{};
  for (std::size_t i = 0; i < lookup.size(); ++i) {
    lookup[i] = 0xFF000000u | levels[dac[i].red & 0x3F] << 16 | levels[dac[i].green & 0x3F] << 8 |
                levels[dac[i].blue & 0x3F];
  }
  return lookup;
}

void frame_to_argb(const pc::FrameBuffer& frame, const pc::DacPalette& dac,
                   std::span<std::uint32_t> out) {
  const ColourLookup lookup = argb_lookup(dac);
  const std::size_t n = std::min(out.size(), frame.size());
  const std::uint8_t* src = frame.data();
  std::uint32_t* dst = out.data();
  // Eight indices per load: one memory read instead of eight, and the
  // lookups of a group do not wait on each other.
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t group;
    std::memcpy(&group, src + i, sizeof group);
    if constexpr (std::endian::native == std::endian::big) group = byte_swapped(group);
    dst[i + 0] = lookup[group & 0xFF];
    dst[i + 1] = lookup[(group >> 8) & 0xFF];
    dst[i + 2] = lookup[(group >> 16) & 0xFF];
    dst[i + 3] = lookup[(group >> 24) & 0xFF];
    dst[i + 4] = lookup[(group >> 32) & 0xFF];
    dst[i + 5] = lookup[(group >> 40) & 0xFF];
    dst[i + 6] = lookup[(group >> 48) & 0xFF];
    dst[i + 7] = lookup[group >> 56];
  }
  for (; i < n; ++i) dst[i] = lookup[src[i]];
}

}  // namespace hosts
