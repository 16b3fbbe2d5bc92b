#include "raster/images.hpp"

namespace raster {

void gr_put_image(std::span<const std::uint8_t>, std::int16_t, std::int16_t, std::int16_t,
                  std::int16_t) {}
void gr_put_image_transparent(std::span<const std::uint8_t>, std::int16_t, std::int16_t,
                              std::int16_t, std::int16_t) {}
void gr_put_bits(std::span<const std::uint8_t>, std::int16_t, std::int16_t, std::int16_t,
                 std::int16_t) {}
void gr_get_image(std::span<std::uint8_t>, std::int16_t, std::int16_t, std::int16_t, std::int16_t) {
}
std::uint8_t gr_get_pixel(std::int16_t, std::int16_t) { return 0; }
void gr_mirror_copy(std::span<const std::uint8_t>, std::span<std::uint8_t>, std::int16_t,
                    std::int16_t) {}
void gr_flip_copy(std::span<const std::uint8_t>, std::span<std::uint8_t>, std::int16_t,
                  std::int16_t) {}

}  // namespace raster
