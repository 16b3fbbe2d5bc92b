/*
 * Encodes captures and plain ARGB pixels as PNG through libpng's simplified interface. write_png
 * does the work for a capture on a stream that is already open, reporting failure as false plus a
 * reason. save_png and save_argb_png put their encoding in a callback for write_file_atomically,
 * which supplies the stream and whose message they return.
 */
#include "mode13/images/png_writer.hpp"

#include <png.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "mode13/pc/process/output_file.hpp"

namespace mode13 {
namespace {

// Packs the colour registers as red, green, blue triples, the layout PNG_FORMAT_RGB_COLORMAP asks
// for: register 2 fills bytes 6 to 8.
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
  // Stays empty at unit scale, where the capture's own buffer is passed on without a copy;
  // otherwise it has to live until the write is done.
  std::vector<std::uint8_t> scaled;
  if (!scale.is_unit()) scaled = scaled_pixels(capture.pixels, scale);
  const std::uint8_t* pixels = scale.is_unit() ? capture.pixels.data() : scaled.data();
  // Cleared first, so that a value left by some earlier call is not reported as the reason for
  // this failure.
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

std::optional<std::string> save_argb_png(std::span<const std::uint32_t> pixels, int width,
                                         int height, const std::string& path) {
  // The signs are tested before the casts, as a negative side would turn into a huge size_t. An
  // exact match of the count keeps the encoder within the pixels.
  if (width <= 0 || height <= 0 ||
      pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    return "cannot write '" + path + "': the pixels are not " + std::to_string(width) + " x " +
           std::to_string(height);
  }
  // Little-endian 0xAARRGGBB words are the bytes B, G, R, A.
  std::vector<std::uint8_t> bytes(pixels.size() * 4);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    for (std::size_t k = 0; k < 4; ++k) {
      // Shifting takes the lowest byte first whatever the machine's byte order: 0xFF112233 becomes
      // 33, 22, 11, FF.
      bytes[i * 4 + k] = static_cast<std::uint8_t>(pixels[i] >> (8 * k));
    }
  }
  return write_file_atomically(path, [&](std::FILE* file, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_BGRA;
    errno = 0;
    // The stride is four bytes a pixel with no padding, and the colour table is null because this
    // format has none.
    const bool ok =
        png_image_write_to_stdio(&image, file, 0, bytes.data(), width * 4, nullptr) != 0;
    if (!ok) error = std::ferror(file) && errno != 0 ? std::strerror(errno) : image.message;
    png_image_free(&image);
    return ok;
  });
}

}  // namespace mode13
