/*
 * Turns a frame of palette indices into opaque 32-bit ARGB pixels. The DAC is converted once into
 * a lookup table, so a pixel then costs one table read.
 */
#include "platform/present.hpp"

#include <algorithm>

namespace platform {

ColourLookup argb_lookup(const DacPalette& dac) {
  ColourLookup lookup{};
  for (std::size_t i = 0; i < lookup.size(); ++i) {
    lookup[i] = 0xFF000000u | static_cast<std::uint32_t>(dac_to_8bit(dac[i].red)) << 16 |
                static_cast<std::uint32_t>(dac_to_8bit(dac[i].green)) << 8 |
                dac_to_8bit(dac[i].blue);
  }
  return lookup;
}

void frame_to_argb(const FrameBuffer& frame, const DacPalette& dac, std::span<std::uint32_t> out) {
  const ColourLookup lookup = argb_lookup(dac);
  // A shorter output cuts the picture; in a longer one the excess stays untouched.
  const std::size_t n = std::min(out.size(), frame.size());
  for (std::size_t i = 0; i < n; ++i) out[i] = lookup[frame[i]];
}

}  // namespace platform
