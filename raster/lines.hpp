// Points, clipped and styled lines, runs and rectangle outlines in the
// current colour. Lines rotate gr_state.line_style once per visited pixel
// and store it back, so a dashed style runs on into the next line.
#pragma once

#include <cstdint>

namespace raster {

// --- Points and lines ----------------------------------------------------

void gr_plot(std::int16_t x, std::int16_t y);  // one point if inside the clip window
void gr_line(std::int16_t x1, std::int16_t y1, std::int16_t x2,
             std::int16_t y2);  // both ends drawn
void gr_line_rel(std::int16_t x, std::int16_t y, std::int16_t dx,
                 std::int16_t dy);  // to (x+dx, y+dy)

// --- Runs ----------------------------------------------------------------

void gr_hline(std::int16_t x1, std::int16_t x2, std::int16_t y);  // row y, style from the left end
void gr_vline(std::int16_t x, std::int16_t y1, std::int16_t y2);  // column x, style from the bottom

// --- Outlines ------------------------------------------------------------

// Outline of the half-open rectangle: columns min..max-1, rows min..max-1.
void gr_box(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void gr_box_rel(std::int16_t x, std::int16_t y, std::int16_t w,
                std::int16_t h);  // gr_box to (x+w, y+h)

}  // namespace raster
