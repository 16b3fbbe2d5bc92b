// What the window host hands over to the window a frame, for the bare SDL
// program to hand over as much: ringdemo's or seascape's frames, from the
// second second on, kept up to date in a picture of the window's size as
// the host keeps it; printed as the mean number of rectangles a frame and
// the size of a rectangle as tall as their mean that, that many times,
// covers the mean area.
// With FILE, also writes there the rectangles of each of those frames in
// the window's own coordinates, a line a frame ("x y w h" over and over;
// empty when nothing changed), for bare_present to hand over the very same.
// Usage: handover ringdemo|seascape WIDTH HEIGHT [FILE]
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "mode13/hosts/headless/headless_display.hpp"
#include "mode13/hosts/shared/letterbox.hpp"
#include "mode13/hosts/shared/present.hpp"
#include "mode13/pc/clock.hpp"
#include "mode13/pc/host/display.hpp"
#include "mode13/pc/host/machine.hpp"
#include "mode13/pc/program.hpp"
#include "mode13/ringdemo/program.hpp"
#include "mode13/seascape/program.hpp"

namespace {

constexpr int skipped_frames = 70;
constexpr int counted_frames = 700;
// The host hands one rectangle around them all past this many.
constexpr std::size_t max_rects = 96;

struct Handover {
  double rects = 0;
  double area = 0;
  double mean_w = 0;
  double mean_h = 0;
};

// One frame's rectangles as a line of the rectangle file, moved from the
// picture's coordinates to the window's.
void write_frame(std::FILE* file, const std::vector<hosts::ScreenRect>& rects,
                 const hosts::ScreenRect& dest) {
  if (file == nullptr) return;
  const char* gap = "";
  for (const hosts::ScreenRect& r : rects) {
    std::fprintf(file, "%s%d %d %d %d", gap, dest.x + r.x, dest.y + r.y, r.w, r.h);
    gap = " ";
  }
  std::fputc('\n', file);
}

Handover measure(const pc::Program& program, int w, int h, std::FILE* file) {
  pc::reset_machine();
  hosts::HeadlessDisplay display;
  pc::install_display(&display);
  pc::set_fixed_clock(0);
  Handover total;
  if (program.start()) {
    pc::install_display(nullptr);
    return total;
  }
  const hosts::ScreenRect dest = hosts::letterbox(w, h, false);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(dest.w) * dest.h);
  const hosts::UpscaleFactors factors = hosts::upscale_factors(dest, 0);
  hosts::ScaledPicture picture(hosts::PictureReader::another_process);
  double sum_w = 0, sum_h = 0;
  for (int f = 0; f < skipped_frames + counted_frames && program.frame(); ++f) {
    const auto& changed = picture.update(pc::video_memory(), pc::dac(), out, dest.w, dest.h,
                                         static_cast<std::size_t>(dest.w), factors, false);
    if (f < skipped_frames) continue;
    if (changed.size() > max_rects) {
      int x0 = dest.w, y0 = dest.h, x1 = 0, y1 = 0;
      for (const hosts::ScreenRect& r : changed) {
        x0 = std::min(x0, r.x);
        y0 = std::min(y0, r.y);
        x1 = std::max(x1, r.x + r.w);
        y1 = std::max(y1, r.y + r.h);
      }
      total.rects += 1;
      total.area += static_cast<double>(x1 - x0) * (y1 - y0);
      sum_w += x1 - x0;
      sum_h += y1 - y0;
      write_frame(file, {hosts::ScreenRect{x0, y0, x1 - x0, y1 - y0}}, dest);
      continue;
    }
    write_frame(file, changed, dest);
    for (const hosts::ScreenRect& r : changed) {
      total.rects += 1;
      total.area += static_cast<double>(r.w) * r.h;
      sum_w += r.w;
      sum_h += r.h;
    }
  }
  pc::install_display(nullptr);
  if (total.rects > 0) {
    total.mean_w = sum_w / total.rects;
    total.mean_h = sum_h / total.rects;
  }
  total.rects /= counted_frames;
  total.area /= counted_frames;
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view name = argc > 1 ? argv[1] : "";
  const int w = argc > 3 ? std::atoi(argv[2]) : 0;
  const int h = argc > 3 ? std::atoi(argv[3]) : 0;
  const pc::Program* program = name == "ringdemo"   ? &ringdemo::program()
                               : name == "seascape" ? &seascape::program()
                                                    : nullptr;
  if (program == nullptr || w < pc::screen_width || h < pc::screen_height || w > 16384 ||
      h > 16384) {
    std::fprintf(stderr,
                 "usage: handover ringdemo|seascape WIDTH HEIGHT [FILE] (320x200 to 16384)\n");
    return 1;
  }
  std::FILE* file = argc > 4 ? std::fopen(argv[4], "w") : nullptr;
  if (argc > 4 && file == nullptr) {
    std::perror(argv[4]);
    return 1;
  }
  const Handover handed = measure(*program, w, h, file);
  if (file != nullptr && std::fclose(file) != 0) {
    std::perror(argv[4]);
    return 1;
  }
  const int count = std::max(1, static_cast<int>(std::lround(handed.rects)));
  // As many rows as the mean rectangle, as wide as makes the mean area per
  // rectangle: the server copies a rectangle row by row, so the rows a
  // frame count as well as the pixels.
  const double each = handed.area / count;
  const int rect_h = std::max(1, static_cast<int>(std::lround(handed.mean_h)));
  const int rect_w = std::max(1, static_cast<int>(std::lround(each / rect_h)));
  std::printf("%d %d %d\n", count, rect_w, rect_h);
  std::fprintf(stderr,
               "handover: %.*s at %d x %d: %.1f rectangles, %.0f pixels a frame, %.1f x %.1f "
               "pixels a rectangle on the mean\n",
               static_cast<int>(program->name.size()), program->name.data(), w, h, handed.rects,
               handed.area, handed.mean_w, handed.mean_h);
  return 0;
}
