#include "raster/lines.hpp"

namespace raster {

void gr_plot(std::int16_t, std::int16_t) {}
void gr_line(std::int16_t, std::int16_t, std::int16_t, std::int16_t) {}
void gr_line_rel(std::int16_t, std::int16_t, std::int16_t, std::int16_t) {}
void gr_hline(std::int16_t, std::int16_t, std::int16_t) {}
void gr_vline(std::int16_t, std::int16_t, std::int16_t) {}
void gr_box(std::int16_t, std::int16_t, std::int16_t, std::int16_t) {}
void gr_box_rel(std::int16_t, std::int16_t, std::int16_t, std::int16_t) {}

}  // namespace raster
