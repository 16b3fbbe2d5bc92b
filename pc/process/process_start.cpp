#include "mode13/pc/process/process_start.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

namespace mode13 {
namespace {

bool descriptor_is_open(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

bool closed_at_start[3] = {};

}  // namespace

void prepare_process() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (descriptor_is_open(fd)) continue;
    closed_at_start[fd] = true;
    // open gives the lowest free number: fd itself, as the ones below are open.
    const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

bool standard_stream_was_closed(int fd) {
  return fd >= STDIN_FILENO && fd <= STDERR_FILENO && closed_at_start[fd];
}

}  // namespace mode13
