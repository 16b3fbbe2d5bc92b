// X window ids as the screensaver convention writes them: decimal, or
// hexadecimal after 0x.
#pragma once

#include <optional>
#include <string_view>

namespace hosts {

// A window id 1..0xFFFFFFFF; nullopt for anything else.
std::optional<unsigned long> parse_window_id(std::string_view text);

}  // namespace hosts
