#include "raster/palette.hpp"

#include "platform/video.hpp"
#include "raster/internal.hpp"

namespace raster {

PaletteTable pal_shadow{};

namespace detail {
DacBlockLoad dac_block_load = platform::dac_set_block;
}  // namespace detail

void pal_set_entry(std::int16_t, std::int16_t, std::int16_t, std::int16_t) {}
void pal_get_entry(std::int16_t, std::int16_t& red, std::int16_t& green, std::int16_t& blue) {
  red = green = blue = 0;
}
void pal_copy_entry(std::int16_t, std::int16_t) {}
void pal_load_entry(std::int16_t) {}
void pal_load_all() {}
void pal_build_ramps() {}
void pal_dac_set_register(std::int16_t, std::int16_t, std::int16_t, std::int16_t) {}
void pal_dac_set_block(std::span<const std::uint8_t>, std::int16_t, std::int16_t) {}

}  // namespace raster
