/*
 * Keeps a picture in one contiguous byte vector and maps y-up coordinates onto its top-first rows.
 * The copying constructor first builds a blank surface through the other one, so both share the
 * same size checks.
 */
#include "mode13/raster/draw/surface.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace draw {
namespace {

int checked_side(int side) {
  if (side > Surface::max_side) {
    throw std::length_error("a surface side of " + std::to_string(side) + " pixels is above " +
                            std::to_string(Surface::max_side));
  }
  return side;
}

}  // namespace

Surface::Surface(int width, int height, std::uint8_t fill) {
  checked_side(width);
  checked_side(height);
  if (width < 1 || height < 1) return;
  // Sides are stored only when both are positive, so an empty surface is 0 x 0.
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
}

Surface::Surface(std::span<const std::uint8_t> rows, int width, int height)
    : Surface(width, height) {
  // With an empty surface any span passes and nothing is copied; surplus bytes are ignored.
  if (rows.size() < pixels_.size()) {
    throw std::invalid_argument(
        "an image of " + std::to_string(width) + " x " + std::to_string(height) + " needs " +
        std::to_string(pixels_.size()) + " bytes, not " + std::to_string(rows.size()));
  }
  std::copy_n(rows.begin(), pixels_.size(), pixels_.begin());
}

// The point must lie inside, as callers check first: in a 4 x 3 surface (1, 0) gives 2 * 4 + 1 =
// 9.
std::size_t Surface::offset(int x, int y) const {
  return static_cast<std::size_t>(height_ - 1 - y) * static_cast<std::size_t>(width_) +
         static_cast<std::size_t>(x);
}

std::uint8_t Surface::pixel(int x, int y) const {
  return contains(x, y) ? pixels_[offset(x, y)] : 0;
}

void Surface::set_pixel(int x, int y, std::uint8_t colour) {
  if (contains(x, y)) pixels_[offset(x, y)] = colour;
}

void Surface::fill(std::uint8_t colour) { std::fill(pixels_.begin(), pixels_.end(), colour); }

}  // namespace draw
