// The picture as a sixel image made here: the frame's own 256 colours as
// the colour registers, each pixel the frame's pixel nearest its centre at
// the cells' pixel size, sent only when the frame changed. Nearest scaling
// means runs of equal pixels, which sixels carry as repeat counts.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "mode13/hosts/shared/letterbox.hpp"
#include "mode13/hosts/terminal/nearest_picture.hpp"
#include "mode13/pc/video.hpp"

namespace hosts {

class SixelImage {
 public:
  // The cells the picture covers and a cell's size in pixels. The next
  // paint sends an image whatever the frame.
  void place(const ScreenRect& cells, int cell_width, int cell_height);
  // Appends the image of the frame, drawn from the cursor's cell; nothing
  // when the frame is as last time.
  void paint(const pc::FrameBuffer& frame, const pc::DacPalette& dac, std::string& out);

 private:
  // One frame column of a band in one colour: the six rows' bits.
  struct Mark {
    std::uint16_t column;
    std::uint8_t bits;
  };
  void append_band(const pc::FrameBuffer& frame, int top, std::string& out);
  void append_run(char sixel, int count, std::string& out) const;

  NearestPicture picture_;
  // Per frame column, the picture columns it covers, and where they begin.
  std::vector<int> column_count_;
  std::vector<int> column_start_;
  std::array<std::vector<Mark>, 256> marks_;
  std::vector<std::uint8_t> band_colours_;
};

}  // namespace hosts
