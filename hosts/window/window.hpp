// Running a program in a window on the host's desktop.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "mode13/pc/program.hpp"

namespace hosts {

struct WindowOptions {
  int frames_per_second = 70;  // the refresh rate of the 320 x 200 mode; taken within 1..1000
  bool fullscreen = false;
  bool square_pixels = false;         // 320 x 200 as 8:5 instead of the monitor's 4:3
  std::optional<std::int64_t> clock;  // a fixed clock (UTC seconds); nullopt: the host clock
  bool report_startup = false;        // say on stderr how long the first frame took to show
  bool verbose = false;        // let SDL's log and the lines its libraries print reach stderr
  std::string capture_folder;  // where Ctrl+F5 and Ctrl+F7 write; empty: the current folder
  // The window's size at start; 0 x 0: 1280 x 960 (1280 x 800 with square
  // pixels), shrunk to fit the desktop.
  int width = 0;
  int height = 0;
  bool integer_scaling = false;  // whole-number pixels only, black borders, no blended seams
  bool show_frame_rate = false;  // the frame rate over the picture's top left corner
};

// Resets the machine and runs the program with an SDL window as its display:
// a frame, then present, host events and a sleep until the next tick.
// Alt+Enter toggles fullscreen; closing the window types Esc. The host's own
// keys, which the program never sees: Ctrl+F5 saves a screenshot, Ctrl+F7
// starts and stops a GIF recording, Alt+Pause pauses and resumes; each says
// what it did in one line on stdout.
int run_in_window(const pc::Program& program, const WindowOptions& options = {});

// Why the window of the last run_in_window could not be opened, in one line
// (SDL's own text where it has one); empty when it opened or was never
// asked for. The program says only what it would say without a display;
// the tool adds this.
std::string last_window_failure();

}  // namespace hosts
