// The scene's fixed colours, named in the ramp palette.
#pragma once

#include <cstdint>

#include "mode13/raster/palette.hpp"

namespace seascape {

using raster::pal_ramp_color;
using enum raster::Ramp;

inline constexpr std::uint8_t color_water =
    pal_ramp_color(LightBlue, 2);  // background, erase colour
inline constexpr std::uint8_t color_band = pal_ramp_color(LightBlue, 6);  // the surface band
inline constexpr std::uint8_t color_sky = pal_ramp_color(LightBlue, 9);
inline constexpr std::uint8_t color_spray = pal_ramp_color(LightBlue, 12);
inline constexpr std::uint8_t color_weed_base =
    pal_ramp_color(YellowGreen, 2);  // row 0; row r is +r
inline constexpr std::uint8_t color_bubble = pal_ramp_color(Grey, 15);

}  // namespace seascape
