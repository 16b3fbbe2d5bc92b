// X window ids as the screensaver convention writes them: decimal, or
// hexadecimal after 0x.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hosts {

// A window id 1..0xFFFFFFFF; nullopt for anything else.
std::optional<unsigned long> parse_window_id(std::string_view text);

// The window XSCREENSAVER_WINDOW names: nullopt when it is unset or empty;
// error says why when it names no window id.
std::optional<unsigned long> window_from_environment(std::string& error);

}  // namespace hosts
