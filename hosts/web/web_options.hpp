// The page's URL parameters as a run: ?program=NAME picks the program,
// clock=YYYY-MM-DDTHH:MM:SS fixes the PC clock (UTC), and for tests
// frames=N stops after N frames and key=FRAME:KEY (given any number of
// times) types a key just before a frame's poll, as `mode13 shot` does.
// The readings are the tool's own (hosts/shared/arguments.hpp), its
// messages included; the programs are those the page was built with.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "mode13/hosts/shared/programs.hpp"
#include "mode13/hosts/web/web_run.hpp"
#include "mode13/pc/program.hpp"

namespace hosts {

struct ParsedWebOptions {
  const pc::Program* program = nullptr;
  WebRunOptions options;
  std::optional<std::string> problem;  // why nothing can run, for the page
};

// The program named out of programs, with the options.
ParsedWebOptions parse_web_options(mode13::ProgramList programs, const std::string& program,
                                   const std::optional<std::string>& clock,
                                   const std::optional<std::string>& frames,
                                   const std::vector<std::string>& keys);

}  // namespace hosts
