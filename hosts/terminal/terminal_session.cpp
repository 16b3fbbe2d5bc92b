#include "mode13/hosts/terminal/terminal_session.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

#include "mode13/hosts/shared/interrupt.hpp"
#include "mode13/pc/process/write_all.hpp"

namespace hosts {
namespace {

// Cancels a control sequence that the picture's bytes left cut short, so
// that what follows is read as its own; ignored anywhere else.
constexpr char cancel_sequence = '\x18';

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
std::atomic<bool> suspend_wanted{false};
std::atomic<bool> continued_since{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// Signals whose default ends the process (a crash among them): it ends as
// it would have, the terminal given back first. SIGALRM is the interrupt
// deadline's, whose forced end gives the terminal back by its hook.
constexpr std::array fatal_signals{
    SIGSEGV,   SIGBUS,  SIGFPE,  SIGILL,  SIGABRT, SIGQUIT, SIGTRAP,
    SIGUSR1,   SIGUSR2, SIGPROF, SIGXCPU, SIGXFSZ, SIGSYS,  SIGVTALRM,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
std::array<struct sigaction, fatal_signals.size()> previous_fatal{};
std::array<bool, fatal_signals.size()> fatal_installed{};
struct sigaction previous_resize {};
struct sigaction previous_stop {};
struct sigaction previous_continue {};

// A signal that ends the process waits this long at most for the terminal.
constexpr std::int64_t signal_restore_wait_ns = 2'000'000'000;

std::int64_t monotonic_ns() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// All of the bytes, or false once wait_ns has passed (or the link is gone).
// Only calls that are safe in a signal handler.
bool write_within(int fd, const char* at, std::size_t left, std::int64_t wait_ns) {
  const std::int64_t deadline = monotonic_ns() + wait_ns;
  while (left > 0) {
    const ssize_t n = ::write(fd, at, left);
    if (n > 0) {
      at += n;
      left -= static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return false;
    const std::int64_t remaining_ms = (deadline - monotonic_ns()) / 1'000'000;
    if (remaining_ms <= 0) return false;
    pollfd p{fd, POLLOUT, 0};
    ::poll(&p, 1, static_cast<int>(std::min<std::int64_t>(remaining_ms, 100)));
  }
  return true;
}

// The terminal mode goes back whatever the link does; true when the
// sequences went too (or there was nothing to give back). Also run when a
// signal ends the process at once (shared/interrupt.hpp).
bool restore_terminal_now(std::int64_t wait_ns) {
  if (!restore_state.active.exchange(false)) return true;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &restore_state.saved);
  return write_within(restore_state.output_fd, restore_state.restore, restore_state.restore_length,
                      wait_ns);
}

void restore_on_forced_end() { restore_terminal_now(signal_restore_wait_ns); }

extern "C" void on_fatal(int signal) {
  const int saved_errno = errno;
  restore_terminal_now(signal_restore_wait_ns);
  for (std::size_t i = 0; i < fatal_signals.size(); ++i) {
    if (fatal_signals[i] == signal) ::sigaction(signal, &previous_fatal[i], nullptr);
  }
  errno = saved_errno;
  // Handled again, as before: the process ends (or the old handler runs).
  ::raise(signal);
}

extern "C" void on_resize(int) { resized = true; }
extern "C" void on_stop(int) { suspend_wanted = true; }
extern "C" void on_continue(int) { continued_since = true; }

void install(int signal, void (*handler)(int), struct sigaction& previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(signal, &action, &previous);
}

bool ignored(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

void install_handlers() {
  for (std::size_t i = 0; i < fatal_signals.size(); ++i) {
    // An ignored signal ends nothing: it stays ignored.
    ::sigaction(fatal_signals[i], nullptr, &previous_fatal[i]);
    fatal_installed[i] = !ignored(previous_fatal[i]);
    if (fatal_installed[i]) install(fatal_signals[i], on_fatal, previous_fatal[i]);
  }
  install(SIGWINCH, on_resize, previous_resize);
  install(SIGTSTP, on_stop, previous_stop);
  install(SIGCONT, on_continue, previous_continue);
}

void remove_handlers() {
  for (std::size_t i = 0; i < fatal_signals.size(); ++i) {
    if (fatal_installed[i]) ::sigaction(fatal_signals[i], &previous_fatal[i], nullptr);
  }
  ::sigaction(SIGWINCH, &previous_resize, nullptr);
  ::sigaction(SIGTSTP, &previous_stop, nullptr);
  ::sigaction(SIGCONT, &previous_continue, nullptr);
}

// Stops the process as SIGTSTP's default does; returns once it continues.
void stop_process() {
  struct sigaction ours {};
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  ::sigaction(SIGTSTP, &stop, &ours);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, SIGTSTP);
  ::pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
  ::raise(SIGTSTP);
  ::sigaction(SIGTSTP, &ours, nullptr);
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
  restore_state.restore[0] = cancel_sequence;
  restore_state.restore_length = 1 + std::min(restore.size(), sizeof restore_state.restore - 1);
  std::memcpy(restore_state.restore + 1, restore.data(), restore_state.restore_length - 1);
  resized = false;
  suspend_wanted = false;
  continued_since = false;
  static const bool hooked = (add_forced_end_hook(restore_on_forced_end), true);
  (void)hooked;
  install_handlers();
  output_fd_ = fd;
  start_ = start;
  take_again();
  return true;
}

void TerminalSession::take_again() {
  restore_state.active = true;
  const termios raw = raw_mode(restore_state.saved);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  write_within(output_fd_, start_.data(), start_.size(), 1'000'000'000);
}

// Terminals answer in order: an answer to a question of our own comes after
// every answer owed before it. Without this, an answer to the last picture's
// question could reach the shell after the terminal was given back, as
// typed text.
void TerminalSession::drop_owed_answers() {
  static constexpr std::string_view question = "\x1b[c";
  if (!write_within(output_fd_, question.data(), question.size(), 100'000'000)) return;
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(300);
  // Once an answer is in, a moment's quiet: a second one owed may be on its way.
  constexpr int quiet_ms = 50;
  bool answered = false;
  std::string tail;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    const int wait = answered ? std::min<int>(quiet_ms, static_cast<int>(left.count()))
                              : static_cast<int>(left.count());
    if (::poll(&p, 1, wait) <= 0 || (p.revents & POLLIN) == 0) {
      if (answered) return;
      continue;
    }
    char buffer[256];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) return;
    tail.append(buffer, static_cast<std::size_t>(n));
    // An answer is ESC [ ? digits and semicolons, then c.
    const auto start = tail.rfind("\x1b[?");
    if (start != std::string::npos && tail.find('c', start) != std::string::npos) answered = true;
    if (tail.size() > 64) tail.erase(0, tail.size() - 64);
  }
}

bool TerminalSession::leave() {
  if (!entered()) return true;
  drop_owed_answers();
  const bool restored = restore_terminal_now(
      std::chrono::duration_cast<std::chrono::nanoseconds>(restore_wait).count());
  // What the terminal sent before its mouse reports stopped is not the shell's.
  ::tcflush(STDIN_FILENO, TCIFLUSH);
  remove_handlers();
  ::close(output_fd_);
  output_fd_ = -1;
  // A stop asked for while the picture went away: the terminal is back already.
  if (suspend_wanted.exchange(false)) ::raise(SIGTSTP);
  return restored;
}

bool TerminalSession::suspend_requested() { return entered() && suspend_wanted.exchange(false); }

void TerminalSession::suspend_asked() { ::kill(0, SIGTSTP); }

void TerminalSession::suspend() {
  if (!entered()) return;
  drop_owed_answers();
  restore_terminal_now(std::chrono::duration_cast<std::chrono::nanoseconds>(restore_wait).count());
  ::tcflush(STDIN_FILENO, TCIFLUSH);
  stop_process();
  continued_since = false;
  take_again();
}

bool TerminalSession::continued() {
  if (!entered() || !continued_since.exchange(false)) return false;
  take_again();
  return true;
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

namespace hosts {

bool write_to_stderr_within(std::string_view text, std::chrono::milliseconds timeout) {
  if (text.empty()) return true;
  if (::isatty(STDERR_FILENO) != 1) return mode13::write_all(STDERR_FILENO, text);
  // A descriptor of our own, as the shell's may block.
  const char* name = ::ttyname(STDERR_FILENO);
  const int fd = name ? ::open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC) : -1;
  if (fd < 0) return mode13::write_all(STDERR_FILENO, text);
  const bool written =
      write_within(fd, text.data(), text.size(),
                   std::chrono::duration_cast<std::chrono::nanoseconds>(timeout).count());
  ::close(fd);
  return written;
}

}  // namespace hosts
