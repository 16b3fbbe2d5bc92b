// Running a program with no window: for tests, screenshots and recordings.
#pragma once

#include <cstdint>
#include <optional>

#include "pc/program.hpp"

namespace hosts {

struct HeadlessOptions {
  bool display_available = true;      // false: no display can be had
  long max_frames = -1;               // after this many frames Esc is typed; -1: no limit
  std::optional<std::int64_t> clock;  // a fixed clock (UTC seconds); nullopt: the host clock
};

// Resets the machine, installs a headless display with a virtual retrace
// and runs the program to its end; the program's exit status.
int run_headless(const pc::Program& program, const HeadlessOptions& options = {});

}  // namespace hosts
