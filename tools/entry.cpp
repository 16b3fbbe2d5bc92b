// A program binary is the tool over its one program: with no arguments it
// runs the program in a window, as the program alone would (saying nothing
// of its own when no window can be had); `shot`, `record`
// and `run` work as in mode13 with the program already named, and options
// alone are the window's (`hello --fullscreen`). Any other word first is
// a command, misspelt or not, for the tool to name.
#include "mode13/tools/entry.hpp"

#include <string_view>
#include <vector>

#include "mode13/pc/process/process_start.hpp"
#include "mode13/tools/cli.hpp"
#include "mode13/tools/entry.hpp"

namespace {

// Screensaver daemons of old wrote their hacks' options with one dash.
const char* long_option(const char* arg) {
  const std::string_view text(arg);
  if (text == "-root") return "--root";
  if (text == "-window-id") return "--window-id";
  return arg;
}

}  // namespace

namespace pc {

int run_program_binary(const Program& program, int argc, char** argv) {
  mode13::prepare_process();
  std::vector<const char*> args{argv[0]};
  const std::string_view first = argc > 1 ? argv[1] : "";
  auto invocation = mode13::Invocation::command;
  const bool options_alone =
      first.empty() || (first.starts_with('-') && first != "--help" && first != "-h" &&
                        first != "--version" && first != "-V");
  if (options_alone) {
    args.push_back("run");
    invocation = mode13::Invocation::program_alone;
  }
  for (int i = 1; i < argc; ++i) args.push_back(long_option(argv[i]));
  return mode13::program_binary_main(program, static_cast<int>(args.size()), args.data(),
                                     invocation);
}

}  // namespace pc
