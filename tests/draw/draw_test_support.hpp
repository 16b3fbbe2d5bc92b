// Shared helpers for the drawing module's tests, over the raster library's.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "mode13/pc/video.hpp"
#include "mode13/raster/surface.hpp"
#include "raster/raster_test_support.hpp"

namespace draw_test {

using raster_test::Point;
using raster_test::Points;
using DrawTest = raster_test::RasterTest;

// Clip windows that put an edge of every kind through what the tests draw.
inline const raster::ClipWindow clip_windows[] = {
    {0, 320, 0, 200},  // the whole screen
    {40, 280, 30, 170},
    {100, 101, 0, 200},  // one column
    {0, 320, 99, 100},   // one row
};

// The points drawn on a screen that started all zero.
inline Points drawn() { return raster_test::changed_points(pc::FrameBuffer{}); }

// The points inside the current clip window that `keep` selects.
inline Points in_window(const std::function<bool(int x, int y)>& keep) {
  const raster::ClipWindow& c = raster::gr_state.clip;
  Points p;
  for (int y = c.y_min; y < c.y_end; ++y) {
    for (int x = c.x_min; x < c.x_end; ++x) {
      if (keep(x, y)) p.insert({x, y});
    }
  }
  return p;
}

// What `draw` leaves on a clear screen in colour 1, Xor mode: a pixel
// drawn twice would be missing.
inline Points drawn_once(const std::function<void()>& draw) {
  pc::video_memory().fill(0);
  raster::gr_state.color = 1;
  raster::gr_state.write_mode = raster::Xor;
  draw();
  raster::gr_state.write_mode = raster::Replace;
  return drawn();
}

}  // namespace draw_test
