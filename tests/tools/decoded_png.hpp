// Reading a PNG back with libpng, as any viewer would, to check what the
// tool wrote.
#pragma once

#include <png.h>

#include <array>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace mode13_test {

struct DecodedPng {
  bool ok = false;
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bit_depth = 0;
  int color_type = -1;
  std::vector<std::array<std::uint8_t, 3>> palette;
  std::vector<std::uint8_t> pixels;  // one byte per pixel, rows top first
  // An 8-bit RGB or RGBA picture's pixels as 0xRRGGBB, rows top first; the
  // alpha is dropped, as a screenshot's is opaque.
  std::vector<std::uint32_t> rgb;
};

// Only plain data lives in this frame, so libpng's longjmp on an error
// skips no destructor.
inline bool decode_png_into(std::FILE* file, DecodedPng& result) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  result.width = png_get_image_width(png, info);
  result.height = png_get_image_height(png, info);
  result.bit_depth = png_get_bit_depth(png, info);
  result.color_type = png_get_color_type(png, info);
  png_colorp colours = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &colours, &count) != 0) {
    result.palette.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
      result.palette[i] = {colours[i].red, colours[i].green, colours[i].blue};
  }
  if (result.bit_depth == 8 && result.color_type == PNG_COLOR_TYPE_PALETTE) {
    result.pixels.resize(static_cast<std::size_t>(result.width) * result.height);
    for (png_uint_32 y = 0; y < result.height; ++y) {
      png_read_row(png, result.pixels.data() + static_cast<std::size_t>(y) * result.width, nullptr);
    }
    png_read_end(png, nullptr);
  } else if (result.bit_depth == 8 && (result.color_type == PNG_COLOR_TYPE_RGB ||
                                       result.color_type == PNG_COLOR_TYPE_RGBA)) {
    // Four bytes a pixel, R G B and the alpha or a filler, straight into
    // rgb; made 0xRRGGBB by rgb_from_bytes once libpng is done.
    if (result.color_type == PNG_COLOR_TYPE_RGB) png_set_filler(png, 0, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<std::size_t>(result.width) * 4) {
      png_destroy_read_struct(&png, &info, nullptr);
      return false;
    }
    result.rgb.resize(static_cast<std::size_t>(result.width) * result.height);
    for (png_uint_32 y = 0; y < result.height; ++y) {
      png_read_row(png,
                   reinterpret_cast<png_bytep>(result.rgb.data() +
                                               static_cast<std::size_t>(y) * result.width),
                   nullptr);
    }
    png_read_end(png, nullptr);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

inline void rgb_from_bytes(std::vector<std::uint32_t>& pixels) {
  for (std::uint32_t& pixel : pixels) {
    std::uint8_t bytes[4];
    std::memcpy(bytes, &pixel, sizeof bytes);
    pixel = std::uint32_t{bytes[0]} << 16 | std::uint32_t{bytes[1]} << 8 | bytes[2];
  }
}

inline DecodedPng decode_png(const std::string& path) {
  DecodedPng result;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return result;
  result.ok = decode_png_into(file, result);
  std::fclose(file);
  rgb_from_bytes(result.rgb);
  return result;
}

}  // namespace mode13_test
