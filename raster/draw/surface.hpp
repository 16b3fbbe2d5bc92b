// Off-screen surfaces: pictures of any size addressed as the screen is,
// from the bottom-left corner with y up, their rows stored top row first
// (as the screen's memory and raster images have them).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace draw {

// A rectangle by its bottom-left corner and size.
struct Rect {
  int x, y, width, height;
};

class Surface {
 public:
  static constexpr int max_side = 16384;

  Surface() = default;
  // Sides below 1 make an empty surface; a side above max_side throws
  // std::length_error.
  Surface(int width, int height, std::uint8_t fill = 0);
  // A copy of a raster image (width x height bytes, top row first); too
  // few bytes for the size throw std::invalid_argument.
  Surface(std::span<const std::uint8_t> rows, int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return pixels_.empty(); }
  Rect bounds() const { return {0, 0, width_, height_}; }

  // Outside the surface: reads 0, writes nothing.
  std::uint8_t pixel(int x, int y) const;
  void set_pixel(int x, int y, std::uint8_t colour);
  void fill(std::uint8_t colour);

  std::span<std::uint8_t> pixels() { return pixels_; }  // top row first
  std::span<const std::uint8_t> pixels() const { return pixels_; }

  friend bool operator==(const Surface&, const Surface&) = default;

 private:
  bool contains(int x, int y) const { return x >= 0 && x < width_ && y >= 0 && y < height_; }
  std::size_t offset(int x, int y) const;

  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace draw
