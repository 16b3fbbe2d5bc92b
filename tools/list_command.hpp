// mode13 list: the programs, one a line with what each shows.
#pragma once

#include <ostream>

#include "mode13/hosts/shared/programs.hpp"
#include "mode13/tools/command_line.hpp"

namespace mode13 {

CLI::App& add_list_command(CommandLine& line);

int list_programs(ProgramList programs, std::ostream& out);

}  // namespace mode13
