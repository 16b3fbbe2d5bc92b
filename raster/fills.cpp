#include "raster/fills.hpp"

namespace raster {

void gr_fill_rect(std::int16_t, std::int16_t, std::int16_t, std::int16_t) {}
void gr_fill_rect_rel(std::int16_t, std::int16_t, std::int16_t, std::int16_t) {}
void gr_pattern_rect(std::int16_t, std::int16_t, std::int16_t, std::int16_t) {}
void gr_pattern_rect_rel(std::int16_t, std::int16_t, std::int16_t, std::int16_t) {}

}  // namespace raster
