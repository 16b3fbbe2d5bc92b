// Standard error output of a program.
#pragma once

#include <functional>
#include <string_view>

namespace pc {

// Writes every byte of text to the descriptor, going on after interrupted
// writes; false on an error or a descriptor that takes nothing.
bool write_all(int fd, std::string_view text);

// Writes text to standard error; true when every byte was written.
bool write_standard_error(std::string_view text);

// Sends standard error output elsewhere (tests); an empty function restores
// the real stream. The sink answers whether the text was written in full.
void set_standard_error_sink(std::function<bool(std::string_view)> sink);

}  // namespace pc
