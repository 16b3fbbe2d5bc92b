#include "hosts/terminal/terminal_session.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "hosts/shared/interrupt.hpp"

namespace hosts {
namespace {

// What a signal handler needs to give the terminal back: plain data, set
// before the handlers go in.
struct RestoreState {
  std::atomic<bool> active{false};
  int output_fd = -1;
  termios saved{};
  char restore[512] = {};
  std::size_t restore_length = 0;
};
RestoreState restore_state;

// Set in whichever thread takes the signal, read by the painter's.
std::atomic<bool> resized{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// A crash ends the process as it would have; the terminal is given back first.
constexpr std::array crash_signals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT, SIGTRAP};
std::array<struct sigaction, crash_signals.size()> previous_crash{};
struct sigaction previous_resize {};

// Only calls that are safe in a signal handler: write, poll, tcsetattr.
// Also run when a signal ends the process at once (shared/interrupt.hpp).
void restore_terminal_now() {
  if (!restore_state.active.exchange(false)) return;
  const char* at = restore_state.restore;
  std::size_t left = restore_state.restore_length;
  for (int tries = 0; left > 0 && tries < 10; ++tries) {
    const ssize_t n = ::write(restore_state.output_fd, at, left);
    if (n > 0) {
      at += n;
      left -= static_cast<std::size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd p{restore_state.output_fd, POLLOUT, 0};
      ::poll(&p, 1, 100);
    } else {
      break;
    }
  }
  ::tcsetattr(STDIN_FILENO, TCSANOW, &restore_state.saved);
}

extern "C" void on_crash(int signal) {
  const int saved_errno = errno;
  restore_terminal_now();
  for (std::size_t i = 0; i < crash_signals.size(); ++i) {
    if (crash_signals[i] == signal) ::sigaction(signal, &previous_crash[i], nullptr);
  }
  errno = saved_errno;
  // Handled again, as before: the process ends (or the old handler runs).
  ::raise(signal);
}

extern "C" void on_resize(int) { resized = true; }

void install(int signal, void (*handler)(int), struct sigaction& previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(signal, &action, &previous);
}

void install_handlers() {
  for (std::size_t i = 0; i < crash_signals.size(); ++i) {
    install(crash_signals[i], on_crash, previous_crash[i]);
  }
  install(SIGWINCH, on_resize, previous_resize);
}

void remove_handlers() {
  for (std::size_t i = 0; i < crash_signals.size(); ++i) {
    ::sigaction(crash_signals[i], &previous_crash[i], nullptr);
  }
  ::sigaction(SIGWINCH, &previous_resize, nullptr);
}

termios raw_mode(termios t) {
  t.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  t.c_cflag |= CS8;
  // Reads return at once with what has come.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  return t;
}

}  // namespace

std::optional<std::string> terminal_unavailable() {
  if (::isatty(STDIN_FILENO) != 1) return "standard input is not a terminal";
  if (::isatty(STDOUT_FILENO) != 1) return "standard output is not a terminal";
  return std::nullopt;
}

bool terminal_resized() { return resized.exchange(false); }

TerminalSession::~TerminalSession() { leave(); }

bool TerminalSession::enter(std::string_view start, std::string_view restore) {
  if (entered() || terminal_unavailable()) return false;
  // A descriptor of our own: non-blocking without changing the one the
  // shell shares with us.
  const char* name = ::ttyname(STDOUT_FILENO);
  if (name == nullptr) return false;
  const int fd = ::open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  termios saved{};
  if (::tcgetattr(STDIN_FILENO, &saved) != 0) {
    ::close(fd);
    return false;
  }
  restore_state.output_fd = fd;
  restore_state.saved = saved;
  restore_state.restore_length = std::min(restore.size(), sizeof restore_state.restore);
  std::memcpy(restore_state.restore, restore.data(), restore_state.restore_length);
  resized = false;
  static const bool hooked = (add_forced_end_hook(restore_terminal_now), true);
  (void)hooked;
  install_handlers();
  restore_state.active = true;
  const termios raw = raw_mode(saved);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  output_fd_ = fd;
  TerminalOutput out(fd);
  out.add(start);
  out.send(std::chrono::milliseconds(1000));
  return true;
}

void TerminalSession::leave() {
  if (!entered()) return;
  restore_terminal_now();
  // What the terminal sent before its mouse reports stopped is not the shell's.
  ::tcflush(STDIN_FILENO, TCIFLUSH);
  remove_handlers();
  ::close(output_fd_);
  output_fd_ = -1;
}

TerminalSize TerminalSession::size() const {
  winsize w{};
  if (::ioctl(output_fd_, TIOCGWINSZ, &w) != 0) return {80, 24, 0, 0};
  TerminalSize size{w.ws_col, w.ws_row, 0, 0};
  if (w.ws_col > 0 && w.ws_row > 0 && w.ws_xpixel > 0 && w.ws_ypixel > 0) {
    size.cell_width = w.ws_xpixel / w.ws_col;
    size.cell_height = w.ws_ypixel / w.ws_row;
  }
  return size;
}

std::string TerminalSession::read_input() {
  std::string bytes;
  if (!entered()) return bytes;
  char buffer[4096];
  for (;;) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0 || (p.revents & POLLIN) == 0) break;
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (bytes.size() >= 65536) break;
  }
  return bytes;
}

bool TerminalOutput::send(std::chrono::milliseconds timeout) {
  if (failed_) return true;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (sent_ < pending_.size()) {
    const ssize_t n = ::write(fd_, pending_.data() + sent_, pending_.size() - sent_);
    if (n > 0) {
      sent_ += static_cast<std::size_t>(n);
      bytes_sent_ += static_cast<std::uint64_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{fd_, POLLOUT, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
      continue;
    }
    failed_ = true;
    break;
  }
  drop();
  return true;
}

}  // namespace hosts
