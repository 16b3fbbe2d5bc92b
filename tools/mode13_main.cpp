// The mode13 tool over the programs built into it.
#include "mode13/tools/builtin_programs.hpp"
#include "mode13/tools/cli.hpp"

namespace mode13 {

int mode13_main(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                bool err_is_terminal) {
  return tool_main(builtin_programs(), argc, argv, out, err, err_is_terminal);
}

int mode13_main(int argc, const char* const* argv) {
  return tool_main(builtin_programs(), argc, argv);
}

}  // namespace mode13
