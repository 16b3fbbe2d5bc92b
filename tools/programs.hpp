// The programs the tool can run, by name.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "pc/program.hpp"

namespace mode13 {

// Every program built into the tool, in the order `mode13 list` shows them.
std::span<const pc::Program* const> programs();

// The program of that name; nullptr when there is none.
const pc::Program* find_program(std::string_view name);

// The names, comma-separated, for messages.
std::string program_names();

}  // namespace mode13
