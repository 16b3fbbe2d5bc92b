// A program binary is the tool over its one program: with no arguments it
// runs the program in a window, as the program alone would (saying nothing
// of its own when no window can be had); `shot`, `record`
// and `run` work as in mode13 with the program already named, and options
// alone are the window's (`hello --fullscreen`).
#include <array>
#include <string_view>
#include <vector>

#include "hosts/shared/process_start.hpp"
#include "pc/entry.hpp"
#include "tools/cli.hpp"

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
  hosts::prepare_process();
  const std::string name(program.name);
  std::vector<const char*> args{argv[0]};
  const std::string_view first = argc > 1 ? argv[1] : "";
  int rest = 1;
  auto invocation = mode13::Invocation::command;
  if (first == "shot" || first == "record" || first == "run") {
    args.push_back(argv[1]);
    rest = 2;
  } else if (first == "list" || first == "help" || first == "--help" || first == "-h" ||
             first == "--version" || first == "-V") {
    rest = 1;
  } else {
    args.push_back("run");
    invocation = mode13::Invocation::program_alone;
  }
  if (args.size() > 1) args.push_back(name.c_str());
  for (int i = rest; i < argc; ++i) args.push_back(long_option(argv[i]));
  const std::array one{&program};
  return mode13::tool_main(one, static_cast<int>(args.size()), args.data(), invocation);
}

}  // namespace pc
