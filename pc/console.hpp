// Standard error output of a program.
#pragma once

#include <functional>
#include <string_view>

#include "mode13/pc/process/write_all.hpp"

namespace pc {

using mode13::write_all;

// Writes text to standard error; true when every byte was written.
bool write_standard_error(std::string_view text);

// Sends standard error output elsewhere (tests); an empty function restores
// the real stream. The sink answers whether the text was written in full.
void set_standard_error_sink(std::function<bool(std::string_view)> sink);

}  // namespace pc
