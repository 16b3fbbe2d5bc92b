// Turning the frame buffer into host pixels through the colour table.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "pc/video.hpp"

namespace hosts {

// 0xAARRGGBB (opaque) for each of the 256 colour registers.
using ColourLookup = std::array<std::uint32_t, 256>;
ColourLookup argb_lookup(const pc::DacPalette& dac);

// One 32-bit pixel per frame-buffer byte; out holds at least 64,000 pixels
// (a shorter span is filled as far as it goes).
void frame_to_argb(const pc::FrameBuffer& frame, const pc::DacPalette& dac,
                   std::span<std::uint32_t> out);

}  // namespace hosts
