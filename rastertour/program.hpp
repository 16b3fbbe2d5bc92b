// rastertour as a service to the platform: start, one frame, finish.
#pragma once

#include <string_view>

#include "mode13/pc/program.hpp"

namespace rastertour {

inline constexpr std::string_view no_display_message = "rastertour: no display is available\n";

const pc::Program& program();

}  // namespace rastertour
