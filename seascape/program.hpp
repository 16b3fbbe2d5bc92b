// seascape as a service to the platform: start, one frame, finish.
#pragma once

#include <string_view>

#include "mode13/pc/program.hpp"

namespace seascape {

inline constexpr std::string_view no_display_message = "seascape: no display is available\n";

const pc::Program& program();

}  // namespace seascape
