// The 320 x 200 frame at a terminal's pixel size, each pixel the frame's
// pixel under its centre: no blending, so an image made of it stays sharp
// and its rows repeat, which compresses well.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mode13/hosts/shared/sharp_scale.hpp"
#include "mode13/pc/video.hpp"

namespace hosts {

// For each of length picture pixels along an axis, the frame pixel (of
// frame_length) under its centre.
std::vector<std::uint16_t> nearest_sources(int length, int frame_length);

class NearestPicture {
 public:
  // The picture's size in pixels (each at least 1, or the picture is empty).
  void resize(int width, int height);
  int width() const { return static_cast<int>(columns_.size()); }
  int height() const { return static_cast<int>(rows_.size()); }
  const std::vector<std::uint16_t>& columns() const { return columns_; }
  const std::vector<std::uint16_t>& rows() const { return rows_; }

  // Whether frame and dac differ from the last ones given (always the first
  // time and after resize); they are kept for the next call.
  bool changed(const pc::FrameBuffer& frame, const pc::DacPalette& dac);
  // The picture as 3 bytes a pixel (red, green, blue), rows top to bottom
  // with no gap between them, in place of what out held.
  void to_rgb(const pc::FrameBuffer& frame, const ColourLookup& lookup, std::string& out) const;

 private:
  std::vector<std::uint16_t> columns_;
  std::vector<std::uint16_t> rows_;
  pc::FrameBuffer frame_{};
  pc::DacPalette dac_{};
  bool have_frame_ = false;
};

}  // namespace hosts
