// The tour's pictures: images and bitmaps kept in source as character
// grids (see art.cpp), and the fill patterns.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace rastertour {

// An image or a one-colour bitmap with its size; the bytes stay in the table.
struct Picture {
  std::int16_t width;
  std::int16_t height;
  std::span<const std::uint8_t> bytes;
};

Picture car_image();     // a small car facing right, colour 0 around it
Picture heart_bitmap();  // one-colour bitmaps, 15 wide (two bytes a row)
Picture star_bitmap();
Picture smiley_bitmap();  // 12 x 12

// The pointer: an arrow whose tip is its top-left pixel.
const std::array<std::uint8_t, 64>& arrow_pointer();
inline constexpr std::int16_t arrow_hot_x = 0;  // from the image's bottom-left
inline constexpr std::int16_t arrow_hot_y = 7;

struct NamedPattern {
  const char* name;
  std::array<std::uint8_t, 8> rows;  // top row first, bit 7 leftmost
};
std::span<const NamedPattern> fill_patterns();

}  // namespace rastertour
