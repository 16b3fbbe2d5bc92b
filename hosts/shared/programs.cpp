/*
 * Looks programs up by exact name and words the error for an unknown one. The search is linear and
 * stops at the first match, so of two programs sharing a name the earlier wins.
 */
#include "mode13/hosts/shared/programs.hpp"

#include "mode13/hosts/shared/arguments.hpp"

namespace mode13 {

const pc::Program* find_program(ProgramList programs, std::string_view name) {
  for (const pc::Program* program : programs) {
    if (program->name == name) return program;
  }
  return nullptr;
}

std::string program_names(ProgramList programs) {
  std::string names;
  for (const pc::Program* program : programs) {
    if (!names.empty()) names += ", ";
    names += program->name;
  }
  return names;
}

std::string unknown_program(ProgramList programs, std::string_view name) {
  return "unknown program " + in_quotes(name) + "; known programs: " + program_names(programs);
}

}  // namespace mode13
