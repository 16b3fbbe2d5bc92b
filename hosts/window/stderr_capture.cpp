/*
 * Diverts descriptor 2 into an in-memory file until take restores it and returns the text;
 * separately, one verbose flag decides whether SDL's log lines and other text reach standard
 * error.
 */
#include "mode13/hosts/window/stderr_capture.hpp"

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

#include "mode13/pc/console.hpp"

namespace hosts {
namespace {

bool verbose_on = false;

extern "C" void sdl_log_line(void*, int, SDL_LogPriority, const char* message) {
  if (verbose_on && message != nullptr) verbose_text("SDL: " + std::string(message) + "\n");
}

}  // namespace

StderrCapture::StderrCapture() {
  // Text already buffered belongs to the real descriptor, so it goes out before the switch.
  std::fflush(stderr);
  sink_ = ::memfd_create("mode13-stderr", MFD_CLOEXEC);
  if (sink_ < 0) return;
  saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  // On failure saved_ ends as -1, which tells take there is nothing to restore.
  if (saved_ < 0 || ::dup2(sink_, STDERR_FILENO) < 0) {
    if (saved_ >= 0) ::close(saved_);
    saved_ = -1;
  }
}

StderrCapture::~StderrCapture() { take(); }

std::string StderrCapture::take() {
  std::string text;
  if (saved_ >= 0) {
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
    char buffer[4096];
    // Reads from offset 0 explicitly, since the writes left the shared file position at the end.
    for (off_t at = 0;;) {
      const ssize_t n = ::pread(sink_, buffer, sizeof buffer, at);
      if (n <= 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
      at += n;
    }
  }
  if (sink_ >= 0) ::close(sink_);
  sink_ = -1;
  return text;
}

void route_sdl_log(bool verbose) {
  verbose_on = verbose;
  SDL_LogSetOutputFunction(sdl_log_line, nullptr);
  if (verbose) SDL_LogSetAllPriority(SDL_LOG_PRIORITY_INFO);
}

void verbose_text(const std::string& text) {
  if (verbose_on) pc::write_all(STDERR_FILENO, text);
}

}  // namespace hosts
