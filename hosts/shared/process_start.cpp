#include "hosts/shared/process_start.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

namespace hosts {
namespace {

bool descriptor_is_open(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

}  // namespace

void prepare_process() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (descriptor_is_open(fd)) continue;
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

}  // namespace hosts
