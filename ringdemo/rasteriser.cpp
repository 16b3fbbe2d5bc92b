#include "mode13/ringdemo/rasteriser.hpp"

#include "mode13/pc/video.hpp"

namespace ringdemo {
namespace {

constexpr int max_ring_radius = 16;

// y * 320 formed as y * 256 + y * 64; exact because y < 256.
static_assert(pc::screen_width == 256 + 64 && pc::screen_height <= 256);
inline int pixel_offset(int x, int y) { return (y << 8) + (y << 6) + x; }

// The pixels of one call: video memory is looked up once, not per pixel.
class Screen {
 public:
  Screen() : pixels_(pc::video_memory().data()) {}
  void store(int x, int y, std::int16_t c) const {
    pixels_[pixel_offset(x, y)] = static_cast<std::uint8_t>(c & 0xFF);
  }
  int load(int x, int y) const { return pixels_[pixel_offset(x, y)]; }

 private:
  std::uint8_t* pixels_;
};

// 16..303 and 16..183: every pixel of the largest ring stays on the screen.
bool centre_in_range(int cx, int cy) {
  return cx >= max_ring_radius && cx < pc::screen_width - max_ring_radius &&
         cy >= max_ring_radius && cy < pc::screen_height - max_ring_radius;
}

bool offset_in_range(int a, int b) {
  return a >= 0 && b >= 0 && a <= max_ring_radius && b <= max_ring_radius;
}

// The four points and their inward neighbours; (a, b) and the centre are in
// range, so every pixel is on screen.
void plot_quadrants(const Screen& screen, int a, int b, int cx, int cy, std::int16_t c) {
  const auto store = [&](int x, int y) { screen.store(x, y, c); };
  store(cx + a, cy + b);
  store(cx - a, cy + b);
  store(cx - a, cy - b);
  store(cx + a, cy - b);
  // A pixel already one shade lighter belongs to the previous circle of this
  // ring: leave it, so the bands keep their width.
  const int previous = static_cast<std::int16_t>(c - 1);
  if (screen.load(cx + a - 1, cy + b) != previous) {
    store(cx + a - 1, cy + b);
    store(cx + a - 1, cy - b);
    store(cx - a + 1, cy + b);
    store(cx - a + 1, cy - b);
  }
  if (screen.load(cx + a, cy + b - 1) != previous) {
    store(cx + a, cy + b - 1);
    store(cx - a, cy + b - 1);
    store(cx + a, cy - b + 1);
    store(cx - a, cy - b + 1);
  }
}

}  // namespace

void ring_plot_quadrants(std::int16_t a, std::int16_t b, std::int16_t cx, std::int16_t cy,
                         std::int16_t c) {
  if (!offset_in_range(a, b) || !centre_in_range(cx, cy)) return;
  plot_quadrants(Screen{}, a, b, cx, cy, c);
}

void ring_draw_circle(std::int16_t cx, std::int16_t cy, std::int16_t r, std::int16_t c) {
  if (r < 0 || r > max_ring_radius || !centre_in_range(cx, cy)) return;
  const Screen screen;
  if (r == 0) {
    screen.store(cx, cy, c);
    return;
  }
  // The products stay below 8,192 for r <= 16, so 16 bits hold them.
  const auto rr = static_cast<std::int16_t>(r * r);
  const auto rr2 = static_cast<std::int16_t>(2 * rr);
  std::int32_t d = static_cast<std::int16_t>(rr - rr * r + rr / 4);
  std::int32_t px = 0;
  std::int32_t py = static_cast<std::int16_t>(rr2 * r);
  std::int16_t a = 0;
  std::int16_t b = r;

  while (px < py) {
    if (offset_in_range(a, b)) plot_quadrants(screen, a, b, cx, cy, c);
    if (d > 0) {
      --b;
      py -= rr2;
      d -= py;
    }
    ++a;
    px += rr2;
    d += rr + px;
  }
  d -= (px + py) / 2;
  while (b >= 0) {
    if (offset_in_range(a, b)) plot_quadrants(screen, a, b, cx, cy, c);
    if (d < 0) {
      ++a;
      px += rr2;
      d += px;
    }
    --b;
    py -= rr2;
    d += rr - py;
  }
}

}  // namespace ringdemo
