// Shared fixture and helpers for the raster library's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <utility>

#include "mode13/pc/host/machine.hpp"
#include "mode13/pc/video.hpp"
#include "mode13/raster/internal.hpp"
#include "mode13/raster/surface.hpp"

namespace raster_test {

using Point = std::pair<int, int>;  // library coordinates (x, y from the bottom)
using Points = std::set<Point>;

// The byte of library point (x, y), computed without the library's table.
inline std::uint8_t& pixel(int x, int y) {
  return pc::video_memory()[static_cast<std::size_t>((199 - y) * 320 + x)];
}

// Every on-screen point whose byte differs from the same byte of `before`.
inline Points changed_points(const pc::FrameBuffer& before) {
  Points points;
  const auto& now = pc::video_memory();
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const std::size_t i = static_cast<std::size_t>((199 - y) * 320 + x);
      if (now[i] != before[i]) points.insert({x, y});
    }
  }
  return points;
}

// Fills the screen with a fixed mixture of values, so that write modes and
// transparency have something to work on.
inline void fill_noise(std::uint32_t seed) {
  for (auto& byte : pc::video_memory()) {
    seed = seed * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(seed >> 24);
  }
}

// Fresh machine and library for each test; the slow-path seam left off.
class RasterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::reset_machine();
    raster::gr_reset_library();
    raster::detail::force_slow_paths = false;
  }
  void TearDown() override { raster::detail::force_slow_paths = false; }
};

// Runs `draw` on the current screen and state once normally and once with
// every fast path disabled; the frame buffers and line styles must agree.
inline void expect_fast_matches_slow(const std::function<void()>& draw) {
  const pc::FrameBuffer start = pc::video_memory();
  const raster::DrawState state = raster::gr_state;
  raster::detail::force_slow_paths = false;
  draw();
  const pc::FrameBuffer fast = pc::video_memory();
  const std::uint16_t fast_style = raster::gr_state.line_style;

  pc::video_memory() = start;
  raster::gr_state = state;
  raster::detail::force_slow_paths = true;
  draw();
  raster::detail::force_slow_paths = false;
  EXPECT_EQ(raster::gr_state.line_style, fast_style);
  EXPECT_TRUE(pc::video_memory() == fast)
      << changed_points(fast).size() << " pixels differ between the paths";
}

}  // namespace raster_test
