// mode13 shot: a program run headless, and its screen after N frames saved
// as an indexed PNG.
#pragma once

#include <string>

#include "mode13/hosts/shared/programs.hpp"
#include "mode13/tools/command_line.hpp"
#include "mode13/tools/common_options.hpp"
#include "mode13/tools/messages.hpp"

namespace mode13 {

struct ShotOptions {
  std::string program;
  std::string frames;
  std::string out;
  std::string clock;
  KeyOptions keys;
  MouseOptions mouse;
  ScaleOptions scale;
};

CLI::App& add_shot_command(CommandLine& line, ShotOptions& options, ProgramList programs);

// The exit status: the program's own when the image was written.
int take_shot(ProgramList programs, const ShotOptions& options, const Messages& messages);

}  // namespace mode13
