/*
 * Draws horizontal runs of pixels. The constructor takes the window, store mode and colour once,
 * after prepare(), and run() uses these copies to choose between a block fill and combining pixel
 * by pixel.
 */
#include "mode13/raster/draw/internal.hpp"

#include <algorithm>

namespace draw::detail {

Painter::Painter() {
  raster::detail::prepare();
  window_ = raster::detail::drawing_window();
  plain_ = raster::detail::plain_stores();
  color_ = raster::detail::color_byte();
}

void Painter::run(long long y, long long x1, long long x2) const {
  if (y < window_.y_min || y >= window_.y_end) return;
  // Cut while still wide, so the casts to int below see window coordinates; x_end is exclusive,
  // hence the 1 taken off.
  const long long left = std::max<long long>(x1, window_.x_min);
  const long long right = std::min<long long>(x2, window_.x_end - 1);
  if (left > right) return;
  std::uint8_t* at = raster::detail::frame() +
                     raster::detail::pixel_offset(static_cast<int>(left), static_cast<int>(y));
  const auto count = static_cast<std::size_t>(right - left + 1);
  if (plain_) {
    raster::detail::fill_bytes(at, color_, count);
  } else {
    for (std::size_t i = 0; i < count; ++i) raster::detail::combine_pixel(at[i]);
  }
}

}  // namespace draw::detail
