// How big the images of the 320 x 200 screen are drawn: each screen pixel
// becomes a block of image pixels, nearest-neighbour, so nothing is lost.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "mode13/pc/video.hpp"

namespace mode13 {

inline constexpr int max_scale = 8;
// Images wider or taller than this are refused: a typing mistake, not a
// picture anyone can view.
inline constexpr int max_image_side = 4096;

// A VGA monitor showed the 320 x 200 mode at 4:3: each pixel is 1.2 times as
// tall as it is wide, exactly 5 x 6 image pixels.
inline constexpr int aspect_pixel_width = 5;
inline constexpr int aspect_pixel_height = 6;

struct ImageScale {
  int scale = 1;        // 1..max_scale, each pixel repeated this many times both ways
  bool aspect = false;  // each pixel drawn 5 x 6 (times scale): 4:3 as on a VGA monitor
  // Both set: images of exactly this size instead of scale and aspect, each
  // screen pixel a nearest-neighbour block whose rows and columns may
  // differ by one (videos only: --size).
  int exact_width = 0;
  int exact_height = 0;

  bool is_exact_size() const { return exact_width > 0 && exact_height > 0; }
  int pixel_width() const { return scale * (aspect ? aspect_pixel_width : 1); }
  int pixel_height() const { return scale * (aspect ? aspect_pixel_height : 1); }
  int width() const { return is_exact_size() ? exact_width : pc::screen_width * pixel_width(); }
  int height() const { return is_exact_size() ? exact_height : pc::screen_height * pixel_height(); }
  bool is_unit() const { return width() == pc::screen_width && height() == pc::screen_height; }
};

// Why images at this scale cannot be made (scale out of range, an exact
// size smaller than the screen, or larger than max_image_side); nullopt
// when they can.
std::optional<std::string> image_scale_error(const ImageScale& scale);

// Each index of row repeated factor times into out, as far as out reaches.
void widen_row(std::span<const std::uint8_t> row, int factor, std::span<std::uint8_t> out);

// The frame buffer at this scale: width() x height() indices, top line first.
std::vector<std::uint8_t> scaled_pixels(const pc::FrameBuffer& pixels, const ImageScale& scale);

}  // namespace mode13
