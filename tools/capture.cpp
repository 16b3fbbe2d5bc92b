/*
 * Bundles the platform's video memory and DAC into one Capture.
 */
#include "tools/capture.hpp"

namespace mode13 {

Capture capture_screen() { return Capture{platform::video_memory(), platform::dac()}; }

}  // namespace mode13
