extern "C" {
#include <libswscale/swscale.h>
}

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "mode13/images/video_planes.hpp"

namespace {

using mode13::ImageScale;
using mode13::Plane;
using mode13::PlaneLayout;

// Every index in random places, with colours of every intensity: each
// pixel differs from its neighbours, so every way a chroma sample can fall
// across pixels is met.
mode13::Capture random_screen(unsigned seed) {
  std::mt19937 random(seed);
  mode13::Capture screen;
  for (auto& index : screen.pixels) index = static_cast<std::uint8_t>(random());
  for (auto& entry : screen.dac) {
    entry = {static_cast<std::uint8_t>(random() % 64), static_cast<std::uint8_t>(random() % 64),
             static_cast<std::uint8_t>(random() % 64)};
  }
  return screen;
}

// The screen at the scale as 8-bit RGB, three bytes a pixel.
std::vector<std::uint8_t> rgb_picture(const mode13::Capture& screen, const ImageScale& scale) {
  const auto indices = mode13::scaled_pixels(screen.pixels, scale);
  std::vector<std::uint8_t> rgb;
  rgb.reserve(indices.size() * 3);
  for (const std::uint8_t index : indices) {
    const auto& entry = screen.dac[index];
    for (const std::uint8_t v : {entry.red, entry.green, entry.blue}) {
      rgb.push_back(pc::dac_to_8bit(v));
    }
  }
  return rgb;
}

struct Yuv {
  std::vector<std::uint8_t> y, u, v;
  bool operator==(const Yuv&) const = default;
};

Yuv yuv_planes(int width, int height) {
  const auto luma = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  return {std::vector<std::uint8_t>(luma), std::vector<std::uint8_t>(luma / 4),
          std::vector<std::uint8_t>(luma / 4)};
}

// What swscale makes of the enlarged RGB picture, as the recorder once had
// it do: point sampling, accurate rounding, BT.709 to limited range.
Yuv swscale_yuv(const std::vector<std::uint8_t>& rgb, int width, int height) {
  SwsContext* context =
      sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV420P,
                     SWS_POINT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
  const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
  sws_setColorspaceDetails(context, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
  Yuv out = yuv_planes(width, height);
  const std::uint8_t* in[] = {rgb.data()};
  const int in_stride[] = {3 * width};
  std::uint8_t* planes[] = {out.y.data(), out.u.data(), out.v.data()};
  const int strides[] = {width, width / 2, width / 2};
  sws_scale(context, in, in_stride, 0, height, planes, strides);
  sws_freeContext(context);
  return out;
}

TEST(VideoPlanes, YuvIsWhatSwscaleMakesOfTheEnlargedPicture) {
  // 5 x 6 (the lossy forms' default) and 3 x 3 put chroma samples across
  // pixel edges, across columns and across lines; 1 x 1 across both. 4 to 8
  // pixels wide are made eight bytes at a time, others a byte at a time.
  const ImageScale scales[] = {{1, true},  {1, false}, {2, false}, {3, false},
                               {4, false}, {8, false}, {2, true}};
  unsigned seed = 1;
  for (const ImageScale& scale : scales) {
    SCOPED_TRACE(std::to_string(scale.pixel_width()) + " x " +
                 std::to_string(scale.pixel_height()));
    const auto screen = random_screen(seed++);
    const int width = scale.width(), height = scale.height();
    Yuv made = yuv_planes(width, height);
    const Plane planes[] = {
        {made.y.data(), width}, {made.u.data(), width / 2}, {made.v.data(), width / 2}};
    mode13::ScreenToPlanes(PlaneLayout::yuv420p, scale).convert(screen, planes);
    const Yuv wanted = swscale_yuv(rgb_picture(screen, scale), width, height);
    EXPECT_TRUE(made.y == wanted.y);
    EXPECT_TRUE(made.u == wanted.u);
    EXPECT_TRUE(made.v == wanted.v);
  }
}

TEST(VideoPlanes, LosslessLayoutsHoldTheColoursOfTheEnlargedPicture) {
  const auto screen = random_screen(7);
  const struct {
    PlaneLayout layout;
    int bytes_per_pixel;
    int planes;
    std::vector<int> order;  // of red, green, blue in the bytes or planes
    ImageScale scale;
  } cases[] = {
      {PlaneLayout::rgb24, 3, 1, {0, 1, 2}, {1, false}},
      {PlaneLayout::rgb24, 3, 1, {0, 1, 2}, {2, true}},
      {PlaneLayout::bgr0, 4, 1, {2, 1, 0}, {3, false}},
      {PlaneLayout::gbrp, 1, 3, {1, 2, 0}, {1, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.layout));
    const int width = c.scale.width(), height = c.scale.height();
    // A stride beyond the line, as frames have: only the line is written.
    const int stride = width * c.bytes_per_pixel + 32;
    std::vector<std::vector<std::uint8_t>> bytes(
        3, std::vector<std::uint8_t>(static_cast<std::size_t>(stride) * height, 0xEE));
    std::vector<Plane> planes;
    for (int p = 0; p < c.planes; ++p) planes.push_back({bytes[p].data(), stride});
    mode13::ScreenToPlanes(c.layout, c.scale).convert(screen, planes);

    const auto rgb = rgb_picture(screen, c.scale);
    long wrong = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const std::size_t pixel = static_cast<std::size_t>(y) * width + x;
        for (int channel = 0; channel < 3; ++channel) {
          const std::uint8_t want = rgb[pixel * 3 + c.order[channel]];
          const std::uint8_t got =
              c.planes == 3 ? bytes[channel][static_cast<std::size_t>(y) * stride + x]
                            : bytes[0][static_cast<std::size_t>(y) * stride +
                                       static_cast<std::size_t>(x) * c.bytes_per_pixel + channel];
          wrong += got != want ? 1 : 0;
        }
        if (c.bytes_per_pixel == 4) {
          wrong += bytes[0][static_cast<std::size_t>(y) * stride + x * 4u + 3] != 0 ? 1 : 0;
        }
      }
      wrong += bytes[0][static_cast<std::size_t>(y) * stride + stride - 1] != 0xEE ? 1 : 0;
    }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
