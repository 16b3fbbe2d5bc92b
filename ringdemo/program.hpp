// ringdemo as a service to the platform: start, one frame, finish.
#pragma once

#include <string_view>

#include "mode13/pc/program.hpp"

namespace ringdemo {

inline constexpr std::string_view no_vga_message = "VGA Required!\n";
inline constexpr std::string_view credit_line =
    "ringdemo: sixteen rings grown one pixel a frame, redrawn for today's machines.\n";

const pc::Program& program();

}  // namespace ringdemo
