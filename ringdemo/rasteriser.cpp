#include "ringdemo/rasteriser.hpp"

#include "pc/video.hpp"

namespace ringdemo {
namespace {

constexpr int max_ring_radius = 16;

// y * 320 formed as y * 256 + y * 64; exact because y < 256.
inline int pixel_offset(int x, int y) { return (y << 8) + (y << 6) + x; }

inline void store(int x, int y, std::int16_t c) {
  pc::video_memory()[static_cast<std::size_t>(pixel_offset(x, y))] =
      static_cast<std::uint8_t>(c & 0xFF);
}

inline int load(int x, int y) {
  return pc::video_memory()[static_cast<std::size_t>(pixel_offset(x, y))];
}

bool centre_in_range(int cx, int cy) { return cx >= 16 && cx <= 303 && cy >= 16 && cy <= 183; }

}  // namespace

void ring_plot_quadrants(std::int16_t a, std::int16_t b, std::int16_t cx, std::int16_t cy,
                         std::int16_t c) {
  if (a < 0 || b < 0 || a > max_ring_radius || b > max_ring_radius || !centre_in_range(cx, cy)) {
    return;
  }
  store(cx + a, cy + b, c);
  store(cx - a, cy + b, c);
  store(cx - a, cy - b, c);
  store(cx + a, cy - b, c);
  // A pixel already one shade lighter belongs to the previous circle of this
  // ring: leave it, so the bands keep their width.
  const int previous = static_cast<std::int16_t>(c - 1);
  if (load(cx + a - 1, cy + b) != previous) {
    store(cx + a - 1, cy + b, c);
    store(cx + a - 1, cy - b, c);
    store(cx - a + 1, cy + b, c);
    store(cx - a + 1, cy - b, c);
  }
  if (load(cx + a, cy + b - 1) != previous) {
    store(cx + a, cy + b - 1, c);
    store(cx - a, cy + b - 1, c);
    store(cx + a, cy - b + 1, c);
    store(cx - a, cy - b + 1, c);
  }
}

void ring_draw_circle(std::int16_t cx, std::int16_t cy, std::int16_t r, std::int16_t c) {
  if (r < 0 || r > max_ring_radius || !centre_in_range(cx, cy)) return;
  if (r == 0) {
    store(cx, cy, c);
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
    ring_plot_quadrants(a, b, cx, cy, c);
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
    ring_plot_quadrants(a, b, cx, cy, c);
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
