// An icon made of the program's own picture: the screen as shown, at 4:3,
// averaged down to the icon's size across, with transparent bars above and
// below to make it square. The window's is icon_size; the desktop's themes
// take several sizes.
#pragma once

#include <cstdint>
#include <vector>

#include "mode13/pc/video.hpp"

namespace hosts {

inline constexpr int icon_size = 64;

// size x size pixels (taken within 8..256), 0xAARRGGBB, top row first.
std::vector<std::uint32_t> icon_pixels(const pc::FrameBuffer& frame, const pc::DacPalette& dac,
                                       int size = icon_size);

}  // namespace hosts
