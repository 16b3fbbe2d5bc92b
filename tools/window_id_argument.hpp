// --window-id: the X window the screensaver host draws into.
#pragma once

#include <string_view>

#include "mode13/hosts/shared/arguments.hpp"

namespace mode13 {

// An X window id, decimal or hexadecimal after 0x.
Parsed<unsigned long> parse_window_id_text(std::string_view text);

}  // namespace mode13
