// The picture as kitty graphics: each changed frame a new image of the
// cells' own pixel size (scaled to the nearest frame pixel here, so the
// terminal has nothing to smooth), sent under one of two ids in turn. The
// image before is deleted only once the new one is in its place, so the
// picture is never missing. The pixels go deflated (zlib), as the
// picture's repeated rows and runs shrink them many times over.
#pragma once

#include <string>

#include "mode13/hosts/shared/letterbox.hpp"
#include "mode13/hosts/terminal/nearest_picture.hpp"
#include "mode13/pc/video.hpp"

namespace hosts {

class KittyImage {
 public:
  // The ids taken, unlikely to be another program's in the same terminal.
  static constexpr int first_id = 1313;
  static constexpr int second_id = 1314;

  // The cells the picture covers and a cell's size in pixels. The next
  // paint sends an image whatever the frame.
  void place(const ScreenRect& cells, int cell_width, int cell_height);
  // Appends a new image of the frame for the cursor's cell (the box's top
  // left) and the deletion of the one before; nothing when the frame is as
  // last time.
  void paint(const pc::FrameBuffer& frame, const pc::DacPalette& dac, std::string& out);
  // Deletes both images with their data.
  static std::string delete_images();

 private:
  ScreenRect box_;
  int shown_id_ = 0;  // 0: none yet
  NearestPicture picture_;
  std::string rgb_;
  std::string packed_;  // rgb_ deflated
};

}  // namespace hosts
