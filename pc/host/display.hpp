// A host display: where the mode-13h picture is shown. The machine opens it
// when a program enters mode 13h and closes it when the program leaves.
#pragma once

#include "mode13/pc/video.hpp"

namespace pc {

class Display {
 public:
  virtual ~Display() = default;
  // Shows a mode-13h picture; false when no display can be had.
  virtual bool open() = 0;
  // Gives the start-up display back.
  virtual void close() = 0;
  // Shows the frame through the colour table.
  virtual void present(const FrameBuffer& frame, const DacPalette& dac) = 0;
};

// The display the machine uses; nullptr means none can be had.
void install_display(Display* display);
Display* installed_display();

}  // namespace pc
