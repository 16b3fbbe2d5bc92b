#include "tools/programs.hpp"

#include <array>

#include "rastertour/program.hpp"
#include "ringdemo/program.hpp"
#include "seascape/program.hpp"

namespace mode13 {
namespace {

const auto& registry() {
  static const std::array all{
      &ringdemo::program(),
      &seascape::program(),
      &rastertour::program(),
  };
  return all;
}

}  // namespace

std::span<const pc::Program* const> programs() { return registry(); }

const pc::Program* find_program(std::string_view name) {
  for (const pc::Program* program : programs()) {
    if (program->name == name) return program;
  }
  return nullptr;
}

std::string program_names() {
  std::string names;
  for (const pc::Program* program : programs()) {
    if (!names.empty()) names += ", ";
    names += program->name;
  }
  return names;
}

}  // namespace mode13
