// The programs the tool can run, by name.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/program.hpp"

namespace mode13 {

// Every program built into the tool, in the order `mode13 list` shows them.
std::span<const platform::Program* const> programs();

// The program of that name; nullptr when there is none.
const platform::Program* find_program(std::string_view name);

// The names, comma-separated, for messages.
std::string program_names();

}  // namespace mode13
