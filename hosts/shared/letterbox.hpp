// Where the 320 x 200 picture goes in a host window, and how it is scaled
// there: an integer nearest-neighbour upscale, then a linear fit to the
// destination, which keeps pixels crisp at any window size.
#pragma once

namespace hosts {

struct ScreenRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool operator==(const ScreenRect&) const = default;
};

// The largest rectangle of the picture's shape centred in an output of
// out_w x out_h pixels: 4:3 as a VGA monitor shows 320 x 200 (pixels 1.2
// times taller than wide), or 8:5 with square pixels. Empty for an empty
// output.
ScreenRect letterbox(int out_w, int out_h, bool square_pixels);

// A picture of whole-number pixels centred in the output, so no pixel is
// blended with another: each screen pixel a x b output pixels, of the
// blocks that fit the one nearest 4:3 in shape, the largest of those
// equally near (b = a with square pixels: the largest that fits). An
// output smaller than 320 x 200 gets the letterbox above instead.
ScreenRect integer_letterbox(int out_w, int out_h, bool square_pixels);

// How a host fits the picture to its output: sharp scaling to the largest
// letterbox, or whole-number scaling only.
inline ScreenRect fit_picture(int out_w, int out_h, bool square_pixels, bool integer_scaling) {
  return integer_scaling ? integer_letterbox(out_w, out_h, square_pixels)
                         : letterbox(out_w, out_h, square_pixels);
}

// The nearest-neighbour factors of the intermediate picture: on each axis
// the smallest integer at least the scale the destination needs, at least 1
// and at most max_upscale_factor, and no larger than max_texture_size allows
// (0: no limit).
struct UpscaleFactors {
  int x = 1;
  int y = 1;
  bool operator==(const UpscaleFactors&) const = default;
};
inline constexpr int max_upscale_factor = 16;
UpscaleFactors upscale_factors(const ScreenRect& destination, int max_texture_size);

// A point of the output (pixels) as frame-buffer pixels of the picture in
// destination; outside the picture the values lie outside 0..320 x 0..200.
struct FramePoint {
  double x = 0;
  double y = 0;
};
FramePoint output_to_frame(double out_x, double out_y, const ScreenRect& destination);

}  // namespace hosts
