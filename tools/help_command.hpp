// mode13 help [COMMAND]: the tool's help, or a command's, as --help gives it.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "mode13/tools/command_line.hpp"
#include "mode13/tools/messages.hpp"

namespace mode13 {

struct HelpOptions {
  std::vector<std::string> topics;  // the commands named; one at most is right
};

CLI::App& add_help_command(CommandLine& line, HelpOptions& options);

int show_help(const CommandLine& line, const CLI::App& help, const HelpOptions& options,
              std::ostream& out, const Messages& messages);

}  // namespace mode13
