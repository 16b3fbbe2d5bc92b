// The window host of a build without SDL2 (MODE13_WINDOW=OFF): the program
// runs as it would where no window can be opened, and the tool says why.
#include "mode13/hosts/headless/headless.hpp"
#include "mode13/hosts/window/window.hpp"

namespace hosts {

int run_in_window(const pc::Program& program, const WindowOptions& options) {
  HeadlessOptions headless;
  headless.display_available = false;
  headless.clock = options.clock;
  return run_headless(program, headless).status;
}

std::string last_window_failure() {
  return "this build has no window host (configured with MODE13_WINDOW=OFF)";
}

}  // namespace hosts
