// The programs of this project, as the mode13 tool offers them.
#include <array>

#include "rastertour/program.hpp"
#include "ringdemo/program.hpp"
#include "seascape/program.hpp"
#include "tools/cli.hpp"
#include "tools/programs.hpp"

namespace mode13 {

ProgramList builtin_programs() {
  static const std::array all{&ringdemo::program(), &seascape::program(), &rastertour::program()};
  return all;
}

int mode13_main(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                bool err_is_terminal) {
  return tool_main(builtin_programs(), argc, argv, out, err, err_is_terminal);
}

int mode13_main(int argc, const char* const* argv) {
  return tool_main(builtin_programs(), argc, argv);
}

}  // namespace mode13
