// Running a program in the terminal it was started from (over SSH too):
// the picture drawn by the host itself (libchafa only names what the terminal
// can show and how to say it), keys and the mouse read from the
// terminal, and the terminal given back as it was on every way out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "mode13/hosts/terminal/terminal_picture.hpp"
#include "mode13/pc/program.hpp"

namespace hosts {

struct TerminalOptions {
  std::optional<TerminalPixels> pixels;    // nullopt: what the terminal is known to show
  std::optional<TerminalColours> colours;  // nullopt: what the terminal is found to have
  int frames_per_second = 70;              // the program's, taken within 1..1000
  // At most this many pictures a second reach the terminal, taken within
  // 1..1000; the program keeps its own pace.
  int painted_per_second = 35;
  std::optional<std::int64_t> clock;  // a fixed clock (UTC seconds); nullopt: the host clock
  bool report = false;  // say on stderr at the end how many frames were painted, and their cost
};

// Resets the machine and runs the program with the terminal as its display.
// The program runs at its own pace; the picture is painted beside it, at
// most painted_per_second times a second and only once the terminal has
// read the last one, frames skipped rather than queued. What the
// program writes to standard error while it shows its picture comes after
// the terminal is given back. Check terminal_unavailable() first: without a
// terminal the program finds no display.
int run_in_terminal(const pc::Program& program, const TerminalOptions& options = {});

}  // namespace hosts
