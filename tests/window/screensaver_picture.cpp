// The screensaver host's picture, pixel for pixel: frames of small changes,
// a new colour table and a new window size go through XWindowDisplay into
// a window of this program's own; the window read back must be the whole
// frame scaled at once, between black bars. Prints how the picture went
// ("shared memory" or "connection"), then how many shared memory segments
// this process had while drawing and after the display was gone; exits 1
// with the first pixel that differs.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "mode13/hosts/screensaver/x_window_display.hpp"
#include "mode13/hosts/shared/letterbox.hpp"
#include "mode13/hosts/shared/present.hpp"
#include "mode13/hosts/shared/sharp_scale.hpp"

namespace {

// The System V shared memory segments that this process made.
int own_segments() {
  std::ifstream table("/proc/sysvipc/shm");
  std::string line;
  std::getline(table, line);  // the column names
  int count = 0;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    long key, id, perms, size, creator;
    if (fields >> key >> id >> perms >> size >> creator && creator == getpid()) ++count;
  }
  return count;
}

Window make_window(Display* x, int width, int height) {
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;  // no window manager between us and its size
  attributes.background_pixel = WhitePixel(x, DefaultScreen(x));
  const Window window = XCreateWindow(
      x, DefaultRootWindow(x), 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
      CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
  XSelectInput(x, window, StructureNotifyMask);
  XMapWindow(x, window);
  for (XEvent event; XNextEvent(x, &event) == 0;) {
    if (event.type == MapNotify) break;
  }
  return window;
}

void change_rectangles(pc::FrameBuffer& frame, std::mt19937& random, int count) {
  for (int i = 0; i < count; ++i) {
    const int w = 1 + static_cast<int>(random() % 40), h = 1 + static_cast<int>(random() % 30);
    const int left = static_cast<int>(random() % (321 - w)),
              top = static_cast<int>(random() % (201 - h));
    const auto colour = static_cast<std::uint8_t>(random());
    for (int y = top; y < top + h; ++y) {
      for (int x = left; x < left + w; ++x) frame[static_cast<std::size_t>(y) * 320 + x] = colour;
    }
  }
}

void random_colours(pc::DacPalette& dac, std::mt19937& random) {
  for (pc::DacEntry& entry : dac) {
    entry = {static_cast<std::uint8_t>(random() % 64), static_cast<std::uint8_t>(random() % 64),
             static_cast<std::uint8_t>(random() % 64)};
  }
}

// 0xAARRGGBB in the window's pixel layout: each level taken to its mask's
// range, rounded to the nearest.
unsigned long window_pixel(const XImage& image, std::uint32_t argb) {
  unsigned long pixel = 0;
  int c = 0;
  for (unsigned long mask : {image.red_mask, image.green_mask, image.blue_mask}) {
    const int shift = __builtin_ctzl(mask);
    const unsigned long level = (argb >> (16 - 8 * c++)) & 0xFF;
    pixel |= ((level * (mask >> shift) + 127) / 255) << shift;
  }
  return pixel;
}

// The window's pixels against frame scaled whole; false after printing the
// first that differs.
bool window_shows(Display* x, Window window, int width, int height, const pc::FrameBuffer& frame,
                  const pc::DacPalette& dac) {
  const hosts::ScreenRect p = hosts::fit_picture(width, height, false, false);
  std::vector<std::uint32_t> picture(static_cast<std::size_t>(p.w) * static_cast<std::size_t>(p.h));
  hosts::SharpScaler scaler;
  if (!scaler.scale(frame, hosts::argb_lookup(dac), hosts::upscale_factors(p, 0), picture, p.w, p.h,
                    static_cast<std::size_t>(p.w))) {
    std::fprintf(stderr, "the scaler refused %d x %d\n", p.w, p.h);
    return false;
  }
  XImage* image = XGetImage(x, window, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  bool same = true;
  for (int y = 0; y < height && same; ++y) {
    for (int x = 0; x < width && same; ++x) {
      const bool inside = x >= p.x && x < p.x + p.w && y >= p.y && y < p.y + p.h;
      const unsigned long want =
          inside
              ? window_pixel(*image, picture[static_cast<std::size_t>(y - p.y) * p.w + (x - p.x)])
              : 0;
      const unsigned long got = XGetPixel(image, x, y);
      if (got != want) {
        std::fprintf(stderr, "in a %d x %d window (%d, %d) is %06lx, not %06lx\n", width, height, x,
                     y, got, want);
        same = false;
      }
    }
  }
  XDestroyImage(image);
  return same;
}

}  // namespace

int main() {
  Display* x = XOpenDisplay(nullptr);
  if (x == nullptr) {
    std::fprintf(stderr, "cannot open the X display\n");
    return 1;
  }
  int width = 700, height = 500;
  const Window window = make_window(x, width, height);
  std::mt19937 random(13);
  pc::FrameBuffer frame{};
  pc::DacPalette dac{};
  random_colours(dac, random);
  for (auto& index : frame) index = static_cast<std::uint8_t>(random());

  bool shared = false;
  int segments = 0;
  bool same = true;
  {
    hosts::XWindowDisplay display(window, false, false);
    std::string error;
    if (!display.connect(error) || !display.open()) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    for (int i = 0; i < 40; ++i) {
      if (i == 15) random_colours(dac, random);
      if (i == 25) {
        // A new size, which the display hears of at its next present.
        width = 517;
        height = 611;
        XResizeWindow(x, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
        XSync(x, False);
      }
      change_rectangles(frame, random, 1 + i % 4);
      display.present(frame, dac);
    }
    display.wait_for_server();
    shared = display.shares_memory();
    segments = own_segments();
    same = window_shows(x, window, width, height, frame, dac);
  }
  // The server lets go of the segment once it has heard of the detach.
  XSync(x, False);
  int left = own_segments();
  for (int i = 0; i < 50 && left != 0; ++i) {
    usleep(100000);
    left = own_segments();
  }
  std::printf("%s %d %d\n", shared ? "shared memory" : "connection", segments, left);
  XCloseDisplay(x);
  return same ? 0 : 1;
}
