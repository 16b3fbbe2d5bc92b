// Whole writes to a descriptor.
#pragma once

#include <string_view>

namespace mode13 {

// Writes every byte of text to the descriptor, going on after interrupted
// writes; false on an error or a descriptor that takes nothing.
bool write_all(int fd, std::string_view text);

}  // namespace mode13
