// Filled rectangles in the current colour, solid or through the 8 x 8
// fill pattern. Rectangles are half-open (the larger x and y edges are not
// filled) and clamped once to the clip window.
#pragma once

#include <cstdint>

namespace raster {

// --- Solid ---------------------------------------------------------------

void gr_fill_rect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void gr_fill_rect_rel(std::int16_t x, std::int16_t y, std::int16_t w,
                      std::int16_t h);  // to (x+w, y+h)

// --- Patterned (pattern anchored to the screen, so adjacent fills join) --

void gr_pattern_rect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void gr_pattern_rect_rel(std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h);

}  // namespace raster
