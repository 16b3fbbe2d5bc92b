// Where things go on the tour's screen (library coordinates: y counts up
// from the bottom line).
#pragma once

#include <cstdint>

#include "mode13/pc/video.hpp"

namespace rastertour {

using pc::screen_height;
using pc::screen_width;

// Rows 0..13: two lines of help in the small font.
inline constexpr std::int16_t help_bar_end = 14;
// Rows 190..199: the panel's title and the pen.
inline constexpr std::int16_t title_bar_bottom = 190;

// Panels and the sketching draw between the two bars.
inline constexpr std::int16_t content_bottom = help_bar_end;
inline constexpr std::int16_t content_top = title_bar_bottom;  // first row above the content

}  // namespace rastertour
