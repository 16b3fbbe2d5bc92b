// The screen enlarged straight into the planes a video encoder takes, in
// one pass through the colour table: no picture of indices or of RGB
// pixels in between. The lossy forms take yuv420p in limited-range BT.709,
// exactly the bytes swscale makes of the enlarged RGB picture with point
// sampling and accurate rounding: each chroma sample is the mean of the two
// pixels of the lower of its two lines. The lossless forms take the colours
// as they are, packed (RGB24, BGR0) or as planes (GBRP).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "mode13/images/capture.hpp"
#include "mode13/images/image_scale.hpp"

namespace mode13 {

enum class PlaneLayout { yuv420p, rgb24, bgr0, gbrp };

// One plane of a picture: its rows stride bytes apart.
struct Plane {
  std::uint8_t* data = nullptr;
  std::ptrdiff_t stride = 0;
};

// How many planes a layout has: yuv420p Y, U, V; gbrp G, B, R; the packed
// layouts one.
int plane_count(PlaneLayout layout);

class ScreenToPlanes {
 public:
  ScreenToPlanes(PlaneLayout layout, const ImageScale& scale);

  // Writes the screen at the scale into planes (plane_count of them, each
  // large enough for scale.width() x scale.height(), chroma halved both
  // ways for yuv420p).
  void convert(const Capture& screen, std::span<const Plane> planes);

 private:
  void convert_yuv(const Capture& screen, std::span<const Plane> planes);
  void convert_rgb(const Capture& screen, std::span<const Plane> planes);

  PlaneLayout layout_;
  ImageScale scale_;
  std::vector<std::uint16_t> column_;  // the screen column under each column of the picture
  // yuv420p: the screen columns under the two pixels of each chroma sample.
  std::vector<std::uint16_t> chroma_left_, chroma_right_;
};

}  // namespace mode13
