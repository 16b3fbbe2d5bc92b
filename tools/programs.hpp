// The programs the tool can run, by name.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "pc/program.hpp"

namespace mode13 {

// The programs a binary offers, in the order `list` shows them.
using ProgramList = std::span<const pc::Program* const>;

// Every program built into the mode13 tool.
ProgramList builtin_programs();

// The program of that name; nullptr when there is none.
const pc::Program* find_program(ProgramList programs, std::string_view name);

// The names, comma-separated, for messages.
std::string program_names(ProgramList programs);

}  // namespace mode13
