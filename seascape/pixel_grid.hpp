// Sprites are kept in source as grids of characters, one per pixel, so the
// pictures can be read and edited; these helpers turn them into bytes at
// compile time.
//
// Legend of every grid: '.' is 0, '0'..'9' are 0..9, 'a'..'f' are 10..15.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace seascape {

template <std::size_t Height>
using PixelRows = std::array<std::string_view, Height>;

consteval bool is_pixel_char(char c) {
  return c == '.' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

consteval std::uint8_t pixel_value(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
  return 0;
}

// True when every row has exactly `width` characters, all from the legend.
template <std::size_t Height>
consteval bool rows_are_well_formed(const PixelRows<Height>& rows, std::size_t width) {
  for (std::string_view row : rows) {
    if (row.size() != width) return false;
    for (char c : row) {
      if (!is_pixel_char(c)) return false;
    }
  }
  return true;
}

// The grid as width x height bytes, top row first.
template <std::size_t Width, std::size_t Height>
consteval std::array<std::uint8_t, Width * Height> grid_bytes(const PixelRows<Height>& rows) {
  std::array<std::uint8_t, Width * Height> bytes{};
  for (std::size_t r = 0; r < Height; ++r) {
    for (std::size_t c = 0; c < Width; ++c) bytes[r * Width + c] = pixel_value(rows[r][c]);
  }
  return bytes;
}

// A grid of up to 8 columns as a one-colour bitmap: one byte per row, the
// leftmost pixel in the most significant bit, any non-'.' pixel set.
template <std::size_t Width, std::size_t Height>
consteval std::array<std::uint8_t, Height> grid_bits(const PixelRows<Height>& rows) {
  static_assert(Width >= 1 && Width <= 8);
  std::array<std::uint8_t, Height> bits{};
  for (std::size_t r = 0; r < Height; ++r) {
    for (std::size_t c = 0; c < Width; ++c) {
      if (rows[r][c] != '.') bits[r] = static_cast<std::uint8_t>(bits[r] | (0x80u >> c));
    }
  }
  return bits;
}

}  // namespace seascape
