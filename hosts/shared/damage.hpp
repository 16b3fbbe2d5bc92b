// What changed in the frame buffer since the frame last shown. The frame is
// compared in bands of eight rows, each band's columns in groups of eight;
// each run of changed groups along a band gives the smallest rectangle
// holding the pixels that changed there.
#pragma once

#include <vector>

#include "mode13/hosts/shared/letterbox.hpp"
#include "mode13/pc/video.hpp"

namespace hosts {

class FrameDamage {
 public:
  static constexpr int group_width = 8;  // columns
  static constexpr int band_height = 8;
  static constexpr int groups_per_row = pc::screen_width / group_width;
  static constexpr int bands = pc::screen_height / band_height;

  // Rectangles (frame pixels) that hold every pixel of frame that differs
  // from the frame given last time: per band, one for each run of groups
  // that changed, as tight as the changed pixels. The first call, and the
  // first after reset(), gives the whole frame. Keeps a copy of frame for
  // the next call.
  const std::vector<ScreenRect>& update(const pc::FrameBuffer& frame);
  // The next update gives the whole frame.
  void reset() { have_last_ = false; }

 private:
  pc::FrameBuffer last_{};
  bool have_last_ = false;
  std::vector<ScreenRect> changed_;
};

}  // namespace hosts
