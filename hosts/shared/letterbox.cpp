#include "mode13/hosts/shared/letterbox.hpp"

#include <algorithm>
#include <cmath>

#include "mode13/pc/video.hpp"

namespace hosts {
namespace {

int ceil_div(int a, int b) { return (a + b - 1) / b; }

int factor(int needed_pixels, int picture_pixels, int max_texture_size) {
  int f = std::clamp(ceil_div(needed_pixels, picture_pixels), 1, max_upscale_factor);
  if (max_texture_size > 0) f = std::clamp(max_texture_size / picture_pixels, 1, f);
  return f;
}

}  // namespace

ScreenRect letterbox(int out_w, int out_h, bool square_pixels) {
  if (out_w <= 0 || out_h <= 0) return {};
  const long long aspect_w = square_pixels ? 8 : 4;
  const long long aspect_h = square_pixels ? 5 : 3;
  ScreenRect r;
  if (out_w * aspect_h > out_h * aspect_w) {  // wider than the picture: bars left and right
    r.h = out_h;
    r.w = static_cast<int>((out_h * aspect_w + aspect_h / 2) / aspect_h);
  } else {
    r.w = out_w;
    r.h = static_cast<int>((out_w * aspect_h + aspect_w / 2) / aspect_w);
  }
  r.x = (out_w - r.w) / 2;
  r.y = (out_h - r.h) / 2;
  return r;
}

ScreenRect integer_letterbox(int out_w, int out_h, bool square_pixels) {
  // Of the pixel blocks a x b that fit, the one whose picture's shape is
  // nearest the monitor's (by the ratio of the two, either way round),
  // the largest of those equally near: 5 x 6 is 4:3 exactly, 4 x 5 within
  // 4 %, 3 x 4 within 10 %, and 1 x 1 or 2 x 2 (8:5) only where no block
  // of a better shape fits. Square pixels want a = b.
  int best_a = 0, best_b = 0;
  double best_error = 0;
  for (int a = 1; a <= max_upscale_factor && pc::screen_width * a <= out_w; ++a) {
    for (int b = 1; b <= max_upscale_factor && pc::screen_height * b <= out_h; ++b) {
      if (square_pixels && a != b) continue;
      // The picture's width over its height, over 4:3: 1.6 a / b / (4 / 3).
      const double error = std::abs(std::log(6.0 * a / (5.0 * b)));
      const bool nearer = best_a == 0 || error < best_error - 1e-9;
      const bool as_near_and_larger =
          std::abs(error - best_error) <= 1e-9 && a * b > best_a * best_b;
      if (nearer || as_near_and_larger) {
        best_a = a;
        best_b = b;
        best_error = error;
      }
    }
  }
  if (best_a == 0) return letterbox(out_w, out_h, square_pixels);
  ScreenRect r;
  r.w = pc::screen_width * best_a;
  r.h = pc::screen_height * best_b;
  r.x = (out_w - r.w) / 2;
  r.y = (out_h - r.h) / 2;
  return r;
}

UpscaleFactors upscale_factors(const ScreenRect& destination, int max_texture_size) {
  return {factor(destination.w, pc::screen_width, max_texture_size),
          factor(destination.h, pc::screen_height, max_texture_size)};
}

FramePoint output_to_frame(double out_x, double out_y, const ScreenRect& destination) {
  if (destination.w <= 0 || destination.h <= 0) return {};
  return {(out_x - destination.x) * pc::screen_width / destination.w,
          (out_y - destination.y) * pc::screen_height / destination.h};
}

}  // namespace hosts
