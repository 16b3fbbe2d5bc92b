// Colour names over the library's ramp palette (pal_build_ramps): colour
// index = 16 x ramp + shade, shade 0 black and 15 the brightest.
#pragma once

#include <cstdint>

namespace rastertour {

enum Ramp : std::int16_t {
  grey,
  red,
  rose,
  magenta,
  violet,
  blue,
  azure,
  cyan,
  sea_green,
  green,
  yellow_green,
  yellow,
  orange,
  light_red,
  light_green,
  light_blue,
};
inline constexpr int ramp_count = 16;
inline constexpr int shade_count = 16;

constexpr std::int16_t colour(int ramp, int shade) {
  return static_cast<std::int16_t>(ramp * shade_count + shade);
}

// Colour 0 is black, and images skip it as transparent. Every ramp starts
// with black, so the red ramp's first entry is a black that images keep.
inline constexpr std::int16_t black = colour(grey, 0);
inline constexpr std::int16_t solid_black = colour(red, 0);
inline constexpr std::int16_t white = colour(grey, 15);
inline constexpr std::int16_t light_grey = colour(grey, 11);
inline constexpr std::int16_t mid_grey = colour(grey, 7);
inline constexpr std::int16_t dark_grey = colour(grey, 3);

}  // namespace rastertour
