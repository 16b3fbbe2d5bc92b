// Programs by name: the ones a binary offers, for the tool and the page.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "mode13/pc/program.hpp"

namespace mode13 {

// The programs a binary offers, in the order `list` shows them.
using ProgramList = std::span<const pc::Program* const>;

// The program of that name; nullptr when there is none.
const pc::Program* find_program(ProgramList programs, std::string_view name);

// The names, comma-separated, for messages.
std::string program_names(ProgramList programs);

// The message for a name that is no program of the list.
std::string unknown_program(ProgramList programs, std::string_view name);

}  // namespace mode13
