// The host's side of the keyboard: typing key words into the BIOS buffer
// and setting the shift flags. Programs only read the keyboard.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pc/keyboard.hpp"

namespace pc {

// Puts a key word into the buffer; false when the buffer was full and the
// key was dropped.
bool type_key(std::uint16_t key_word);
void set_shift_flags(std::uint8_t flags);
std::size_t keys_waiting();

}  // namespace pc
