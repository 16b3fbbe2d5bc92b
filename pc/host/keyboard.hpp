// The host's side of the keyboard: typing key words into the BIOS buffer
// and setting the shift flags. Programs only read the keyboard.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mode13/pc/keyboard.hpp"

namespace pc {

// Puts a key word into the buffer; false when the buffer was full and the
// key was dropped.
bool type_key(std::uint16_t key_word);
void set_shift_flags(std::uint8_t flags);
std::size_t keys_waiting();

// The keys down right now, by scan code (see pc::key_held): a host sets a
// key held when it goes down and not when it comes up. Codes 80h..FFh
// change nothing.
void set_key_held(std::uint8_t scan_code, bool held);
// Every key let go, as when the host's window loses the keyboard.
void release_held_keys();

}  // namespace pc
