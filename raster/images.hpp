// Pictures placed by their bottom-left corner: opaque and colour-0
// transparent images (rows stored top row first), one-colour bitmaps in
// the current colour, read-back, and mirrored or flipped copies.
// Width or height below 1 does nothing; so does a buffer shorter than
// width x height bytes (bitmaps: height x ceil(width / 8)).
#pragma once

#include <cstdint>
#include <span>

namespace raster {

// --- Drawing, clipped to the window --------------------------------------

void gr_put_image(std::span<const std::uint8_t> image, std::int16_t x, std::int16_t y,
                  std::int16_t width, std::int16_t height);  // every byte stored as it is
void gr_put_image_transparent(std::span<const std::uint8_t> image, std::int16_t x, std::int16_t y,
                              std::int16_t width, std::int16_t height);  // bytes of 0 skipped
void gr_put_bits(std::span<const std::uint8_t> bitmap, std::int16_t x, std::int16_t y,
                 std::int16_t width, std::int16_t height);  // set bits in colour, via write mode

// --- Reading back (no clip window; off the screen reads 0) ---------------

void gr_get_image(std::span<std::uint8_t> destination, std::int16_t x, std::int16_t y,
                  std::int16_t width, std::int16_t height);
std::uint8_t gr_get_pixel(std::int16_t x, std::int16_t y);

// --- Copies between buffers of width x height bytes ----------------------

void gr_mirror_copy(std::span<const std::uint8_t> source, std::span<std::uint8_t> destination,
                    std::int16_t width, std::int16_t height);  // left-right mirrored
void gr_flip_copy(std::span<const std::uint8_t> source, std::span<std::uint8_t> destination,
                  std::int16_t width, std::int16_t height);  // upside down

}  // namespace raster
