#include "mode13/images/video_planes.hpp"

#include <algorithm>
#include <array>
#include <cstring>

namespace mode13 {
namespace {

struct Rgb {
  std::uint8_t red, green, blue;
};

std::array<Rgb, 256> rgb_of(const pc::DacPalette& dac) {
  std::array<Rgb, 256> colours{};
  for (std::size_t i = 0; i < dac.size(); ++i) {
    colours[i] = {pc::dac_to_8bit(dac[i].red), pc::dac_to_8bit(dac[i].green),
                  pc::dac_to_8bit(dac[i].blue)};
  }
  return colours;
}

// BT.709 to limited range in 15-bit fixed point, rounded as swscale rounds
// them, so the planes are the bytes it would make.
constexpr std::int32_t ry = 5983, gy = 20127, by = 2032;
constexpr std::int32_t ru = -3298, gu = -11094, bu = 14392;
constexpr std::int32_t rv = 14392, gv = -13073, bv = -1320;

std::uint8_t clamp_byte(std::int32_t v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

// Each register's luma, and its chroma as a sum not yet rounded: a chroma
// sample adds the sums of its two pixels.
struct YuvColours {
  std::array<std::uint8_t, 256> y{};
  std::array<std::int32_t, 256> u{}, v{};
};

YuvColours yuv_of(const pc::DacPalette& dac) {
  YuvColours yuv;
  const auto rgb = rgb_of(dac);
  for (std::size_t i = 0; i < rgb.size(); ++i) {
    const std::int32_t r = rgb[i].red, g = rgb[i].green, b = rgb[i].blue;
    yuv.y[i] = clamp_byte((ry * r + gy * g + by * b + (16 << 15) + (1 << 8) + (1 << 14)) >> 15);
    yuv.u[i] = ru * r + gu * g + bu * b;
    yuv.v[i] = rv * r + gv * g + bv * b;
  }
  return yuv;
}

// The chroma of a pair of pixels from their two sums: offset to 128 and
// rounded to 8 bits.
std::uint8_t chroma_byte(std::int32_t sum) {
  return clamp_byte((sum + (256 << 15) + (1 << 9) + (1 << 15)) >> 16);
}

// The line below, as the line above: the rows a screen line covers after its first.
void repeat_line(const Plane& plane, int first, int count, std::size_t bytes) {
  const std::uint8_t* line = plane.data + first * plane.stride;
  for (int copy = 1; copy < count; ++copy) {
    std::memcpy(plane.data + (first + copy) * plane.stride, line, bytes);
  }
}

// The first picture row screen row sy covers, for a picture height rows
// tall: the rows y whose screen row y * 200 / height is sy.
int first_row(int sy, int height) {
  return static_cast<int>((static_cast<long long>(sy) * height + pc::screen_height - 1) /
                          pc::screen_height);
}

// The screen row under picture row y.
int screen_row(int y, int height) {
  return static_cast<int>(static_cast<long long>(y) * pc::screen_height / height);
}

}  // namespace

int plane_count(PlaneLayout layout) {
  return layout == PlaneLayout::yuv420p || layout == PlaneLayout::gbrp ? 3 : 1;
}

ScreenToPlanes::ScreenToPlanes(PlaneLayout layout, const ImageScale& scale)
    : layout_(layout), scale_(scale) {
  const int width = scale_.width();
  column_.resize(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x) {
    column_[static_cast<std::size_t>(x)] =
        static_cast<std::uint16_t>(static_cast<long long>(x) * pc::screen_width / width);
  }
  if (layout_ != PlaneLayout::yuv420p) return;
  const int samples = (width + 1) / 2;
  chroma_left_.resize(static_cast<std::size_t>(samples));
  chroma_right_.resize(static_cast<std::size_t>(samples));
  for (int j = 0; j < samples; ++j) {
    chroma_left_[static_cast<std::size_t>(j)] = column_[static_cast<std::size_t>(2 * j)];
    chroma_right_[static_cast<std::size_t>(j)] =
        column_[static_cast<std::size_t>(std::min(2 * j + 1, width - 1))];
  }
}

void ScreenToPlanes::convert(const Capture& screen, std::span<const Plane> planes) {
  if (layout_ == PlaneLayout::yuv420p) {
    convert_yuv(screen, planes);
  } else {
    convert_rgb(screen, planes);
  }
}

void ScreenToPlanes::convert_yuv(const Capture& screen, std::span<const Plane> planes) {
  const YuvColours yuv = yuv_of(screen.dac);
  const int pw = scale_.pixel_width();
  const int height = scale_.height();
  const auto width = static_cast<std::size_t>(scale_.width());
  const Plane& luma = planes[0];
  for (int sy = 0; sy < pc::screen_height; ++sy) {
    const std::uint8_t* in = screen.pixels.data() + sy * pc::screen_width;
    const int first = first_row(sy, height);
    std::uint8_t* out = luma.data + first * luma.stride;
    if (!scale_.is_exact_size() && pw >= 4 && pw <= 8) {
      // Eight bytes a pixel, the next pixel's overwriting the ones past its
      // own: one store each, and none past the line.
      for (int sx = 0; sx + 1 < pc::screen_width; ++sx) {
        const std::uint64_t bytes = yuv.y[in[sx]] * 0x0101010101010101ull;
        std::memcpy(out + sx * pw, &bytes, sizeof bytes);
      }
      std::memset(out + (pc::screen_width - 1) * pw, yuv.y[in[pc::screen_width - 1]],
                  static_cast<std::size_t>(pw));
    } else {
      for (std::size_t x = 0; x < width; ++x) out[x] = yuv.y[in[column_[x]]];
    }
    repeat_line(luma, first, first_row(sy + 1, height) - first, width);
  }

  const int chroma_lines = (height + 1) / 2;
  const std::size_t samples = chroma_left_.size();
  int made_from = -1;  // the screen line the last chroma line was made from
  for (int line = 0; line < chroma_lines; ++line) {
    const int sy = screen_row(std::min(2 * line + 1, height - 1), height);
    std::uint8_t* u = planes[1].data + line * planes[1].stride;
    std::uint8_t* v = planes[2].data + line * planes[2].stride;
    if (sy == made_from) {
      std::memcpy(u, u - planes[1].stride, samples);
      std::memcpy(v, v - planes[2].stride, samples);
      continue;
    }
    made_from = sy;
    const std::uint8_t* in = screen.pixels.data() + sy * pc::screen_width;
    for (std::size_t j = 0; j < samples; ++j) {
      const std::uint8_t a = in[chroma_left_[j]], b = in[chroma_right_[j]];
      u[j] = chroma_byte(yuv.u[a] + yuv.u[b]);
      v[j] = chroma_byte(yuv.v[a] + yuv.v[b]);
    }
  }
}

void ScreenToPlanes::convert_rgb(const Capture& screen, std::span<const Plane> planes) {
  const auto rgb = rgb_of(screen.dac);
  // Each register's four bytes, stored whole.
  std::array<std::array<std::uint8_t, 4>, 256> bgr0{};
  if (layout_ == PlaneLayout::bgr0) {
    for (std::size_t i = 0; i < rgb.size(); ++i)
      bgr0[i] = {rgb[i].blue, rgb[i].green, rgb[i].red, 0};
  }
  const int height = scale_.height();
  const auto width = static_cast<std::size_t>(scale_.width());
  for (int sy = 0; sy < pc::screen_height; ++sy) {
    const std::uint8_t* in = screen.pixels.data() + sy * pc::screen_width;
    const int first = first_row(sy, height);
    const int ph = first_row(sy + 1, height) - first;
    switch (layout_) {
      case PlaneLayout::gbrp: {
        std::uint8_t* g = planes[0].data + first * planes[0].stride;
        std::uint8_t* b = planes[1].data + first * planes[1].stride;
        std::uint8_t* r = planes[2].data + first * planes[2].stride;
        for (std::size_t x = 0; x < width; ++x) {
          const Rgb c = rgb[in[column_[x]]];
          g[x] = c.green, b[x] = c.blue, r[x] = c.red;
        }
        for (const Plane& plane : planes.first(3)) repeat_line(plane, first, ph, width);
        break;
      }
      case PlaneLayout::bgr0: {
        std::uint8_t* out = planes[0].data + first * planes[0].stride;
        for (std::size_t x = 0; x < width; ++x) {
          std::memcpy(out + 4 * x, &bgr0[in[column_[x]]], 4);
        }
        repeat_line(planes[0], first, ph, 4 * width);
        break;
      }
      default: {  // rgb24
        std::uint8_t* out = planes[0].data + first * planes[0].stride;
        for (std::size_t x = 0; x < width; ++x, out += 3) {
          const Rgb c = rgb[in[column_[x]]];
          out[0] = c.red, out[1] = c.green, out[2] = c.blue;
        }
        repeat_line(planes[0], first, ph, 3 * width);
        break;
      }
    }
  }
}

}  // namespace mode13
