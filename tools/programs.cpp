/*
 * Finds programs by exact name and joins their names in list order; should two share a name, the
 * first one is found.
 */
#include "tools/programs.hpp"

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

}  // namespace mode13
