/*
 * Adds the list command and prints the programs as two columns, name and summary.
 */
#include "mode13/tools/list_command.hpp"

#include <algorithm>
#include <string>

namespace mode13 {

CLI::App& add_list_command(CommandLine& line) {
  return line.add_command("list", "Name the programs with a line on each");
}

int list_programs(ProgramList programs, std::ostream& out) {
  std::size_t width = 0;
  for (const auto* program : programs) width = std::max(width, program->name.size());
  for (const auto* program : programs) {
    // With names of 4 and 8 characters width is 8, so 6 and 2 spaces follow them.
    out << program->name << std::string(width - program->name.size() + 2, ' ') << program->summary
        << '\n';
  }
  return 0;
}

}  // namespace mode13
