// A window icon made of the program's own picture: the screen as shown,
// at 4:3, averaged down to icon_size pixels across, with transparent bars
// above and below to make it square.
#pragma once

#include <cstdint>
#include <vector>

#include "pc/video.hpp"

namespace hosts {

inline constexpr int icon_size = 64;

// icon_size x icon_size pixels, 0xAARRGGBB, top row first.
std::vector<std::uint32_t> icon_pixels(const pc::FrameBuffer& frame, const pc::DacPalette& dac);

}  // namespace hosts
