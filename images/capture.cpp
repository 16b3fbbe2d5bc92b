/*
 * Gathers the current pixels and colour registers into one Capture.
 */
#include "mode13/images/capture.hpp"

namespace mode13 {

Capture capture_screen() { return Capture{pc::video_memory(), pc::dac()}; }

}  // namespace mode13
