/*
 * Sends standard error text to the sink held in the machine state if one is set, otherwise to the
 * process's own descriptor.
 */
#include "mode13/pc/console.hpp"

#include <unistd.h>

#include "mode13/pc/machine_state.hpp"

namespace pc {

bool write_standard_error(std::string_view text) {
  const auto& sink = detail::machine().stderr_sink;
  if (sink) return sink(text);
  return write_all(STDERR_FILENO, text);
}

void set_standard_error_sink(std::function<bool(std::string_view)> sink) {
  detail::machine().stderr_sink = std::move(sink);
}

}  // namespace pc
