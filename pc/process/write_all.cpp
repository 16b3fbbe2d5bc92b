/*
 * Calls write until the text is used up, since one call may take only part of it.
 */
#include "mode13/pc/process/write_all.hpp"

#include <unistd.h>

#include <cerrno>

namespace mode13 {

bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace mode13
