// The page's URL parameters as a run: ?program=NAME picks the program,
// clock=YYYY-MM-DDTHH:MM:SS fixes the PC clock (UTC), and for tests
// frames=N stops after N frames and key=FRAME:KEY (given any number of
// times) types a key just before a frame's poll, as `mode13 shot` does.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "hosts/web/web_run.hpp"
#include "pc/program.hpp"

namespace hosts {

// The programs the page can run, the first one when none is named.
std::span<const pc::Program* const> web_programs();
const pc::Program* default_program();

struct ParsedWebOptions {
  const pc::Program* program = nullptr;
  WebRunOptions options;
  std::optional<std::string> problem;  // why nothing can run, for the page
};

ParsedWebOptions parse_web_options(const std::string& program,
                                   const std::optional<std::string>& clock,
                                   const std::optional<std::string>& frames,
                                   const std::vector<std::string>& keys);

}  // namespace hosts
