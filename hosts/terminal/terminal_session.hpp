// The terminal a program runs in: taken into raw mode and the full-screen
// picture, and given back as it was found on every way out, a crash signal
// and a forced end (shared/interrupt.hpp) included. Output goes through a descriptor of its own that never blocks,
// so a slow link holds up nothing but the picture.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hosts {

struct TerminalSize {
  int columns = 0;
  int rows = 0;
  int cell_width = 0;  // pixels; 0 when the terminal does not say
  int cell_height = 0;
};

// Why the program cannot run in the terminal (standard input or output is
// not one), or nullopt when it can.
std::optional<std::string> terminal_unavailable();

// True once after each SIGWINCH while a session is entered.
bool terminal_resized();

class TerminalSession {
 public:
  TerminalSession() = default;
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Raw mode on standard input, then start written; restore is what gives
  // the screen back. False (nothing changed) when there is no terminal.
  bool enter(std::string_view start, std::string_view restore);
  // Writes restore and puts the terminal mode back; does nothing when not
  // entered.
  void leave();

  bool entered() const { return output_fd_ >= 0; }
  int output_fd() const { return output_fd_; }
  TerminalSize size() const;

  // Bytes typed since the last read (none waits: empty).
  std::string read_input();

 private:
  int output_fd_ = -1;
};

// Writes to a non-blocking terminal descriptor without ever queueing more
// than one picture: what the terminal does not take now stays pending, and
// the caller paints nothing new until it has gone.
class TerminalOutput {
 public:
  explicit TerminalOutput(int fd) : fd_(fd) {}

  void add(std::string_view bytes) { pending_.append(bytes); }
  // Writes what the terminal takes within timeout; true when nothing is left.
  bool send(std::chrono::milliseconds timeout);
  bool idle() const { return pending_.size() == sent_; }
  // True when bytes were left unsent part way (a sequence may be cut short).
  bool cut_short() const { return sent_ > 0 && !idle(); }
  void drop() {
    pending_.clear();
    sent_ = 0;
  }
  // The terminal went away (the link closed); everything is dropped since.
  bool failed() const { return failed_; }
  std::uint64_t bytes_sent() const { return bytes_sent_; }

 private:
  int fd_;
  std::string pending_;
  std::size_t sent_ = 0;
  bool failed_ = false;
  std::uint64_t bytes_sent_ = 0;
};

}  // namespace hosts
