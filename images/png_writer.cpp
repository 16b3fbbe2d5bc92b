#include "images/png_writer.hpp"

#include <png.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "images/output_file.hpp"

namespace mode13 {
namespace {

std::array<std::uint8_t, 256 * 3> palette_8bit(const pc::DacPalette& dac) {
  std::array<std::uint8_t, 256 * 3> palette{};
  for (std::size_t i = 0; i < dac.size(); ++i) {
    palette[i * 3 + 0] = pc::dac_to_8bit(dac[i].red);
    palette[i * 3 + 1] = pc::dac_to_8bit(dac[i].green);
    palette[i * 3 + 2] = pc::dac_to_8bit(dac[i].blue);
  }
  return palette;
}

}  // namespace

bool write_png(const Capture& capture, std::FILE* file, std::string& error,
               const ImageScale& scale) {
  if (const auto scale_error = image_scale_error(scale)) {
    error = *scale_error;
    return false;
  }
  // libpng's simplified interface reports errors by return value, so no
  // longjmp crosses this C++ code.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(scale.width());
  image.height = static_cast<png_uint_32>(scale.height());
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = 256;  // all 256 entries: always 8 bits per pixel
  const auto palette = palette_8bit(capture.dac);
  std::vector<std::uint8_t> scaled;
  if (!scale.is_unit()) scaled = scaled_pixels(capture.pixels, scale);
  const std::uint8_t* pixels = scale.is_unit() ? capture.pixels.data() : scaled.data();
  errno = 0;
  const bool ok = png_image_write_to_stdio(&image, file, /*convert_to_8bit=*/0, pixels,
                                           /*row_stride=*/scale.width(), palette.data()) != 0;
  // libpng says only "Write Error"; the system's reason says why (a full
  // disk, a file-size limit, a closed pipe).
  if (!ok) error = std::ferror(file) && errno != 0 ? std::strerror(errno) : image.message;
  png_image_free(&image);
  return ok;
}

std::optional<std::string> save_png(const Capture& capture, const std::string& path,
                                    const ImageScale& scale) {
  return write_file_atomically(path, [&](std::FILE* file, std::string& error) {
    return write_png(capture, file, error, scale);
  });
}

}  // namespace mode13
