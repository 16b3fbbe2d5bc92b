// The tour's colours, named in the library's ramp palette.
#pragma once

#include <cstdint>

#include "mode13/raster/palette.hpp"

namespace rastertour {

using raster::pal_ramp_color;
using enum raster::Ramp;

// Colour 0 is black, and images skip it as transparent. Every ramp starts
// with black, so the red ramp's first entry is a black that images keep.
inline constexpr std::int16_t black = pal_ramp_color(Grey, 0);
inline constexpr std::int16_t solid_black = pal_ramp_color(Red, 0);
inline constexpr std::int16_t white = pal_ramp_color(Grey, 15);
inline constexpr std::int16_t light_grey = pal_ramp_color(Grey, 11);
inline constexpr std::int16_t mid_grey = pal_ramp_color(Grey, 7);
inline constexpr std::int16_t dark_grey = pal_ramp_color(Grey, 3);

}  // namespace rastertour
