// Helpers shared by the drawing module's own sources: runs of pixels in
// the current colour, through the write mode and the clip window, as the
// raster library draws them. Not part of the module's interface.
#pragma once

#include <cstdint>

#include "mode13/raster/internal.hpp"

namespace draw::detail {

// The state of one drawing operation: the derived fields of gr_state made
// and the clip window cut once, at its start.
class Painter {
 public:
  Painter();
  const raster::detail::Window& window() const { return window_; }
  // Columns x1..x2 (both drawn, x1 <= x2) of row y, cut to the window.
  // Wide coordinates, so shapes far off the screen never wrap onto it.
  void run(long long y, long long x1, long long x2) const;

 private:
  raster::detail::Window window_;
  bool plain_;
  std::uint8_t color_;
};

}  // namespace draw::detail
