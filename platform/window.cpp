#include "platform/window.hpp"

#include "platform/headless.hpp"

namespace platform {

// Placeholder until the SDL display lands: behaves as a host without a display.
int run_in_window(const Program& program, const WindowOptions& window_options) {
  HeadlessOptions options;
  options.display_available = false;
  options.clock = window_options.clock;
  return run_headless(program, options);
}

}  // namespace platform
