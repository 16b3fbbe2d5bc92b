/*
 * Enlarges the 320 x 200 frame buffer to an image of colour indices, and tells beforehand whether
 * a size can be made. Output bytes are copies of screen bytes, never blends, so the capture's
 * colour table still fits them. scaled_pixels takes one of two paths: an exact size goes through
 * resized_pixels, while a whole-number scale widens each screen row with widen_row and then
 * repeats it. Neither path checks the scale itself, so image_scale_error has to be asked first.
 */
#include "mode13/images/image_scale.hpp"

#include <algorithm>

namespace mode13 {

std::optional<std::string> image_scale_error(const ImageScale& scale) {
  // An exact size overrides scale and aspect, so those two are not looked at here; with only one
  // side set, this branch is skipped.
  if (scale.is_exact_size()) {
    const std::string size =
        std::to_string(scale.exact_width) + " x " + std::to_string(scale.exact_height);
    if (scale.exact_width < pc::screen_width || scale.exact_height < pc::screen_height) {
      return "a size of " + size + " would lose pixels: at least " +
             std::to_string(pc::screen_width) + " x " + std::to_string(pc::screen_height);
    }
    if (scale.exact_width > max_image_side || scale.exact_height > max_image_side) {
      return "a size of " + size + " is more than the limit of " + std::to_string(max_image_side) +
             " pixels a side";
    }
    return std::nullopt;
  }
  // Checked before width() and height() multiply by it, which keeps those int products small.
  if (scale.scale < 1 || scale.scale > max_scale) {
    return "scale " + std::to_string(scale.scale) + " is out of range: 1.." +
           std::to_string(max_scale);
  }
  // Only aspect can get here: scale 2 makes 3200 x 2400 and passes, scale 3 makes 4800 x 3600 and
  // is refused.
  if (scale.width() > max_image_side || scale.height() > max_image_side) {
    return "scale " + std::to_string(scale.scale) + (scale.aspect ? " with --aspect" : "") +
           " makes " + std::to_string(scale.width()) + " x " + std::to_string(scale.height()) +
           " images, more than the limit of " + std::to_string(max_image_side) + " pixels a side";
  }
  return std::nullopt;
}

void widen_row(std::span<const std::uint8_t> row, int factor, std::span<std::uint8_t> out) {
  // A factor below 1 counts as 1, which also keeps the division below from dividing by zero.
  const std::size_t repeat = static_cast<std::size_t>(std::max(factor, 1));
  // Only whole blocks are written: 10 bytes of out at factor 3 take 3 indices, and the last byte
  // stays untouched.
  const std::size_t count = std::min(row.size(), out.size() / repeat);
  for (std::size_t i = 0; i < count; ++i) {
    std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(i * repeat), repeat, row[i]);
  }
}

namespace {

// Nearest neighbour to any size: image pixel (x, y) takes the screen pixel
// under its top-left corner.
std::vector<std::uint8_t> resized_pixels(const pc::FrameBuffer& pixels, int width, int height) {
  // The column map is the same for every row, so it is worked out once. At width 480 it runs 0, 0,
  // 1, 2, 2, 3: blocks two and one wide in turn.
  std::vector<std::size_t> columns(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x) {
    columns[static_cast<std::size_t>(x)] =
        static_cast<std::size_t>(static_cast<long long>(x) * pc::screen_width / width);
  }
  const auto row_size = static_cast<std::size_t>(width);
  std::vector<std::uint8_t> image(row_size * static_cast<std::size_t>(height));
  // No screen line is -1, so the first row is built from the screen and the copy below never
  // reaches back before the image.
  int made_from = -1;  // the screen line the image line before was made of
  for (int y = 0; y < height; ++y) {
    const int from = static_cast<int>(static_cast<long long>(y) * pc::screen_height / height);
    std::uint8_t* out = image.data() + static_cast<std::size_t>(y) * row_size;
    if (from == made_from) {
      std::copy_n(out - row_size, row_size, out);
      continue;
    }
    const std::uint8_t* in = pixels.data() + static_cast<std::size_t>(from) * pc::screen_width;
    for (std::size_t x = 0; x < row_size; ++x) out[x] = in[columns[x]];
    made_from = from;
  }
  return image;
}

}  // namespace

std::vector<std::uint8_t> scaled_pixels(const pc::FrameBuffer& pixels, const ImageScale& scale) {
  if (scale.is_exact_size()) return resized_pixels(pixels, scale.width(), scale.height());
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
