#include "hosts/shared/letterbox.hpp"

#include <algorithm>

#include "pc/video.hpp"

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
  const auto height_factor = [&](int a) { return square_pixels ? a : (12 * a + 5) / 10; };
  int a = 0;
  while (a < max_upscale_factor && pc::screen_width * (a + 1) <= out_w &&
         pc::screen_height * height_factor(a + 1) <= out_h) {
    ++a;
  }
  if (a == 0) return letterbox(out_w, out_h, square_pixels);
  ScreenRect r;
  r.w = pc::screen_width * a;
  r.h = pc::screen_height * height_factor(a);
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
