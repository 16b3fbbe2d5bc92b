// The screen as it stands at one moment: what the image writers turn into files.
#pragma once

#include "mode13/pc/video.hpp"

namespace mode13 {

struct Capture {
  pc::FrameBuffer pixels{};  // colour indices, top line first
  pc::DacPalette dac{};      // 6-bit intensities
};

// The current video memory and colour table.
Capture capture_screen();

}  // namespace mode13
