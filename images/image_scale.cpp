#include "images/image_scale.hpp"

#include <algorithm>

namespace mode13 {

std::optional<std::string> image_scale_error(const ImageScale& scale) {
  if (scale.scale < 1 || scale.scale > max_scale) {
    return "scale " + std::to_string(scale.scale) + " is out of range: 1.." +
           std::to_string(max_scale);
  }
  if (scale.width() > max_image_side || scale.height() > max_image_side) {
    return "scale " + std::to_string(scale.scale) + (scale.aspect ? " with --aspect" : "") +
           " makes " + std::to_string(scale.width()) + " x " + std::to_string(scale.height()) +
           " images, more than the limit of " + std::to_string(max_image_side) + " pixels a side";
  }
  return std::nullopt;
}

void widen_row(std::span<const std::uint8_t> row, int factor, std::span<std::uint8_t> out) {
  const std::size_t repeat = static_cast<std::size_t>(std::max(factor, 1));
  const std::size_t count = std::min(row.size(), out.size() / repeat);
  for (std::size_t i = 0; i < count; ++i) {
    std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(i * repeat), repeat, row[i]);
  }
}

std::vector<std::uint8_t> scaled_pixels(const pc::FrameBuffer& pixels, const ImageScale& scale) {
  const auto width = static_cast<std::size_t>(scale.width());
  std::vector<std::uint8_t> image(width * static_cast<std::size_t>(scale.height()));
  auto out = image.begin();
  for (int y = 0; y < pc::screen_height; ++y) {
    const std::span<const std::uint8_t> row(pixels.data() + y * pc::screen_width, pc::screen_width);
    widen_row(row, scale.pixel_width(), std::span(&*out, width));
    // The further copies of the line follow the first.
    for (int copy = 1; copy < scale.pixel_height(); ++copy) {
      std::copy_n(out, width, out + static_cast<std::ptrdiff_t>(copy * width));
    }
    out += static_cast<std::ptrdiff_t>(width) * scale.pixel_height();
  }
  return image;
}

}  // namespace mode13
