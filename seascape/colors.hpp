// The scene's fixed colours in the ramp palette (entry = 16 x ramp + shade).
#pragma once

#include <cstdint>

namespace seascape {

inline constexpr std::uint8_t color_water = 242;      // light blue 2: background, erase colour
inline constexpr std::uint8_t color_band = 246;       // light blue 6: the surface band
inline constexpr std::uint8_t color_sky = 249;        // light blue 9
inline constexpr std::uint8_t color_spray = 252;      // light blue 12
inline constexpr std::uint8_t color_weed_base = 162;  // yellow-green 2: weed row 0; row r is +r
inline constexpr std::uint8_t color_bubble = 15;      // grey 15

// One fish variant per ramp: variant v adds 16 x v to each shade.
inline constexpr int ramp_size = 16;

}  // namespace seascape
