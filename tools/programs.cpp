#include "tools/programs.hpp"

#include <array>

#include "ringdemo/program.hpp"
#ifdef MODE13_HAVE_SEASCAPE
#include "seascape/program.hpp"
#endif
#ifdef MODE13_HAVE_RASTERTOUR
#include "rastertour/program.hpp"
#endif

namespace mode13 {
namespace {

const auto& registry() {
  static const std::array all{
      &ringdemo::program(),
#ifdef MODE13_HAVE_SEASCAPE
      &seascape::program(),
#endif
#ifdef MODE13_HAVE_RASTERTOUR
      &rastertour::program(),
#endif
  };
  return all;
}

}  // namespace

std::span<const platform::Program* const> programs() { return registry(); }

const platform::Program* find_program(std::string_view name) {
  for (const platform::Program* program : programs()) {
    if (program->name == name) return program;
  }
  return nullptr;
}

std::string program_names() {
  std::string names;
  for (const platform::Program* program : programs()) {
    if (!names.empty()) names += ", ";
    names += program->name;
  }
  return names;
}

}  // namespace mode13
