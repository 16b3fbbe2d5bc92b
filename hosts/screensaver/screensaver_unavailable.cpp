// The screensaver host of a build without Xlib (MODE13_SCREENSAVER=OFF).
#include <cstdio>

#include "mode13/hosts/screensaver/screensaver.hpp"

namespace hosts {

int run_in_x_window(const pc::Program&, const ScreensaverOptions&) {
  std::fprintf(stderr,
               "mode13: this build has no screensaver host (configured with "
               "MODE13_SCREENSAVER=OFF)\n");
  return 1;
}

}  // namespace hosts
