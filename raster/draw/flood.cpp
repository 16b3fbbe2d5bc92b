#include "mode13/raster/draw/flood.hpp"

#include <bitset>
#include <memory>
#include <vector>

#include "mode13/raster/draw/internal.hpp"

namespace draw {
namespace {

using Window = raster::detail::Window;

// Which pixels a fill has taken, by frame-buffer offset: a pixel's colour
// may not change when it is filled (write modes, or the fill colour), so
// the colour alone cannot tell.
using Taken = std::bitset<pc::frame_buffer_size>;

struct Seed {
  int x, y;
};

// A fill of the pixels for which `joins` holds, across the window.
template <typename Joins>
class Fill {
 public:
  Fill(const detail::Painter& painter, Joins joins)
      : painter_(painter), win_(painter.window()), joins_(joins), taken_(new Taken) {}

  std::size_t from(Seed seed) {
    push(seed);
    while (!stack_.empty()) {
      const Seed s = stack_.back();
      stack_.pop_back();
      if (open(s.x, s.y)) fill_run(s);
    }
    return filled_;
  }

 private:
  bool open(int x, int y) const {
    const std::size_t at = raster::detail::pixel_offset(x, y);
    return !taken_->test(at) && joins_(raster::detail::frame()[at]);
  }

  void push(Seed s) { stack_.push_back(s); }

  // The whole run of open pixels through the seed, filled; then a seed for
  // each stretch of open pixels touching it in the rows above and below.
  void fill_run(Seed s) {
    int left = s.x, right = s.x;
    while (left > win_.x_min && open(left - 1, s.y)) --left;
    while (right + 1 < win_.x_end && open(right + 1, s.y)) ++right;
    for (int x = left; x <= right; ++x) taken_->set(raster::detail::pixel_offset(x, s.y));
    painter_.run(s.y, left, right);
    filled_ += static_cast<std::size_t>(right - left + 1);
    if (s.y + 1 < win_.y_end) seed_stretches(left, right, s.y + 1);
    if (s.y > win_.y_min) seed_stretches(left, right, s.y - 1);
  }

  void seed_stretches(int left, int right, int y) {
    for (int x = left; x <= right; ++x) {
      if (!open(x, y)) continue;
      push({x, y});
      while (x + 1 <= right && open(x + 1, y)) ++x;
    }
  }

  const detail::Painter& painter_;
  const Window win_;
  Joins joins_;
  std::unique_ptr<Taken> taken_;
  std::vector<Seed> stack_;
  std::size_t filled_ = 0;
};

template <typename Joins>
std::size_t fill_from(const detail::Painter& painter, int x, int y, Joins joins) {
  return Fill<Joins>(painter, joins).from({x, y});
}

}  // namespace

std::size_t flood_fill(int x, int y) {
  const detail::Painter painter;
  if (!painter.window().contains(x, y)) return 0;
  const std::uint8_t target = raster::detail::frame()[raster::detail::pixel_offset(x, y)];
  return fill_from(painter, x, y, [target](std::uint8_t c) { return c == target; });
}

std::size_t boundary_fill(int x, int y, std::uint8_t border) {
  const detail::Painter painter;
  if (!painter.window().contains(x, y)) return 0;
  return fill_from(painter, x, y, [border](std::uint8_t c) { return c != border; });
}

}  // namespace draw
