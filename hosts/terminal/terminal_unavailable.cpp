// The terminal host of a build without libchafa (MODE13_TERMINAL=OFF).
#include "mode13/hosts/terminal/terminal.hpp"
#include "mode13/hosts/terminal/terminal_fitness.hpp"
#include "mode13/hosts/terminal/terminal_session.hpp"

namespace hosts {

std::optional<std::string> terminal_unavailable() {
  return "this build has no terminal host (configured with MODE13_TERMINAL=OFF)";
}

std::optional<std::string> terminal_refused(const char* const*) { return std::nullopt; }

int run_in_terminal(const pc::Program&, const TerminalOptions&) { return 1; }

}  // namespace hosts
