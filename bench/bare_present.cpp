// A yardstick for the window's CPU: an SDL program that does nothing but
// present its whole window surface at 70 frames/s, as any program showing
// a picture must at the least. Runs until closed or signalled. With "parts",
// it hands over small rectangles a frame instead: 39 by default, as many as
// ringdemo's and seascape's changes come to (38 to 39 a frame), 30 x 38
// pixels each in a 1280 x 960 window, grown with the picture's height, or
// of the size given (bench/handover tells what a program hands over).
// "fresh" hands over the same rectangles with new pixels in them each
// frame, filled with one colour: the least a program that shows motion
// writes, where "parts" hands over pixels the server has read before.
// Given a FILE that bench/handover wrote, either hands over the very
// rectangles a program's window host handed over, frame by frame and over
// again (nothing in a frame where nothing changed).
// Usage: bare_present [WIDTH HEIGHT [parts|fresh [COUNT [RECT_W RECT_H] | FILE]]]
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

constexpr int max_rects = 1024;
volatile std::sig_atomic_t stop = 0;
extern "C" void on_signal(int) { stop = 1; }

// Row by row, as a program writes its changed pixels (the surface is
// 32 bits a pixel on X11).
void fill(SDL_Surface* surface, const SDL_Rect& rect, Uint32 colour) {
  if (surface->format->BytesPerPixel != 4) {
    SDL_FillRect(surface, &rect, colour);
    return;
  }
  auto* row = static_cast<Uint8*>(surface->pixels) + rect.y * surface->pitch + rect.x * 4;
  for (int y = 0; y < rect.h; ++y, row += surface->pitch) {
    std::fill_n(reinterpret_cast<Uint32*>(row), rect.w, colour);
  }
}

using Frames = std::vector<std::vector<SDL_Rect>>;

// The frames of a rectangle file, each rectangle cut to the window; empty
// when the file cannot be read or holds no frame.
Frames read_frames(const char* path, int w, int h) {
  Frames frames;
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream numbers(line);
    std::vector<SDL_Rect> rects;
    int x = 0, y = 0, rw = 0, rh = 0;
    while (numbers >> x >> y >> rw >> rh && rects.size() < max_rects) {
      x = std::clamp(x, 0, w);
      y = std::clamp(y, 0, h);
      rw = std::min(rw, w - x);
      rh = std::min(rh, h - y);
      if (rw > 0 && rh > 0) rects.push_back({x, y, rw, rh});
    }
    frames.push_back(std::move(rects));
  }
  return frames;
}

bool is_number(const char* text) {
  return *text != '\0' &&
         std::all_of(text, text + std::char_traits<char>::length(text),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

}  // namespace

int main(int argc, char** argv) {
  const int w = argc > 2 ? std::atoi(argv[1]) : 1280;
  const int h = argc > 2 ? std::atoi(argv[2]) : 960;
  const bool fresh = argc > 3 && std::string_view(argv[3]) == "fresh";
  const bool parts = fresh || (argc > 3 && std::string_view(argv[3]) == "parts");
  const bool replay = parts && argc > 4 && !is_number(argv[4]);
  const Frames frames = replay ? read_frames(argv[4], w, h) : Frames{};
  if (replay && frames.empty()) {
    std::fprintf(stderr, "bare_present: no frames of rectangles in %s\n", argv[4]);
    return 1;
  }
  const int count = replay ? 1 : argc > 4 ? std::atoi(argv[4]) : 39;
  const int rect_w = argc > 6 ? std::atoi(argv[5]) : 30 * h / 960;
  const int rect_h = argc > 6 ? std::atoi(argv[6]) : 38 * h / 960;
  if (w <= 0 || h <= 0 || count < 1 || count > max_rects || rect_w <= 0 || rect_h <= 0) {
    std::fprintf(stderr, "bare_present: sizes above 0 and 1 to %d rectangles\n", max_rects);
    return 1;
  }
  std::signal(SIGTERM, on_signal);
  std::signal(SIGINT, on_signal);
  SDL_SetMainReady();
  // As the window host does on X11: the surface goes to the server itself.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare_present: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window =
      SDL_CreateWindow("bare_present", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, 0);
  SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
  if (surface == nullptr) {
    std::fprintf(stderr, "bare_present: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 96));
  // In rows of 13 across the window, as far apart as the rows allow, cut
  // to the window (SDL refuses none, but the server would copy less).
  SDL_Rect rects[max_rects];
  const int rows = (count + 12) / 13;
  for (int i = 0; i < count; ++i) {
    const int x = (i % 13) * w / 13, y = (i / 13) * h / rows;
    rects[i] = {x, y, std::min(rect_w, w - x), std::min(rect_h, h - y)};
  }
  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::nanoseconds(1'000'000'000 / 70);
  auto next = Clock::now();
  for (unsigned frame = 0; stop == 0; ++frame) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) stop = 1;
    }
    const Uint32 colour = SDL_MapRGB(surface->format, static_cast<Uint8>(frame), 0, 96);
    if (replay) {
      const std::vector<SDL_Rect>& handed = frames[frame % frames.size()];
      if (fresh) {
        for (const SDL_Rect& rect : handed) fill(surface, rect, colour);
      }
      if (!handed.empty()) {
        SDL_UpdateWindowSurfaceRects(window, handed.data(), static_cast<int>(handed.size()));
      }
    } else if (parts) {
      if (fresh) {
        for (int i = 0; i < count; ++i) fill(surface, rects[i], colour);
      }
      SDL_UpdateWindowSurfaceRects(window, rects, count);
    } else {
      SDL_UpdateWindowSurface(window);
    }
    next += period;
    std::this_thread::sleep_until(next);
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
