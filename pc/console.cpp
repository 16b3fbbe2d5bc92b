#include "pc/console.hpp"

#include <unistd.h>
#include <cerrno>

#include "pc/machine_state.hpp"

namespace pc {

bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool write_standard_error(std::string_view text) {
  const auto& sink = detail::machine().stderr_sink;
  if (sink) return sink(text);
  return write_all(STDERR_FILENO, text);
}

void set_standard_error_sink(std::function<bool(std::string_view)> sink) {
  detail::machine().stderr_sink = std::move(sink);
}

}  // namespace pc
