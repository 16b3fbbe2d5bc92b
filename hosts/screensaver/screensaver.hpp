// Running a program in an X window that someone else made, as X11
// screensaver daemons run their hacks: in the window they name (with
// --window-id, or XSCREENSAVER_WINDOW in the environment) or in the root
// window. The picture fills the window at 4:3, letterboxed and sharply
// scaled, and follows its size; the window's input is not the program's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "mode13/hosts/screensaver/window_id.hpp"
#include "mode13/pc/program.hpp"

namespace hosts {

struct ScreensaverOptions {
  unsigned long window = 0;  // the X window to draw into; 0: the root window
  int frames_per_second = 70;
  bool square_pixels = false;
  bool integer_scaling = false;       // whole-number pixels only, black borders
  bool show_frame_rate = false;       // the frame rate over the picture's top left corner
  std::optional<std::int64_t> clock;  // a fixed clock (UTC seconds); nullopt: the host clock
};

// Resets the machine and runs the program in the window until it ends (a
// signal, or the window going away, ends it through its own quit path). Its
// exit status, or 1 with a message on stderr when the X display or the
// window cannot be had.
int run_in_x_window(const pc::Program& program, const ScreensaverOptions& options);

}  // namespace hosts
