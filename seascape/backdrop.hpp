// The still backdrop: water, the surface band, the sky and the weed fringe
// along the bottom, whose column heights the bubbles read again later.
#pragma once

#include <array>
#include <cstdint>

#include "mode13/pc/video.hpp"

namespace seascape {

inline constexpr std::int16_t weed_rows = 10;     // library rows 0..9
inline constexpr std::int16_t band_bottom = 180;  // surface band: rows 180..182
inline constexpr std::int16_t sky_bottom = 183;   // sky: rows 183..199

// Height in pixels (1..10) of the weed in each column.
extern std::array<std::uint8_t, pc::screen_width> weed_height;

// Draws water, band, sky and weed, and fills weed_height (318 random draws).
void scene_draw_backdrop();

}  // namespace seascape
