// The terminal a program runs in: taken into raw mode and the full-screen
// picture, and given back as it was found on every way out: a crash, every
// other signal whose default ends the process, and a forced end
// (shared/interrupt.hpp). A stop (SIGTSTP, Ctrl+Z) gives it back as well
// and it is taken again on SIGCONT. Output goes through a descriptor of its
// own that never blocks, so a slow link holds up nothing but the picture.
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

// How long giving the terminal back may wait for a link that does not
// read: a slow one takes the few hundred bytes well within it.
inline constexpr std::chrono::seconds restore_wait{10};

// Writes to standard error within timeout, never blocking on a terminal
// that does not read; false when not everything went.
bool write_to_stderr_within(std::string_view text, std::chrono::milliseconds timeout);

class TerminalSession {
 public:
  TerminalSession() = default;
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Raw mode on standard input, then start written; restore is what gives
  // the screen back. False (nothing changed) when there is no terminal.
  bool enter(std::string_view start, std::string_view restore);
  // Writes restore (waiting restore_wait at most) and puts the terminal
  // mode back whatever the link does; does nothing when not entered. False
  // when the terminal did not take restore.
  bool leave();

  // True once after a SIGTSTP (or suspend_asked()) while entered: the
  // owner of the output should call suspend() once its bytes are out.
  bool suspend_requested();
  // Asks for a stop as Ctrl+Z does in a shell: the whole process group.
  static void suspend_asked();
  // Gives the terminal back, stops the process, and once it continues
  // takes the terminal again; what it shows is then the caller's to paint
  // again.
  void suspend();
  // True once after a SIGCONT that suspend() did not handle (a SIGSTOP
  // from outside): the terminal is taken again and should be repainted.
  bool continued();

  bool entered() const { return output_fd_ >= 0; }
  int output_fd() const { return output_fd_; }
  TerminalSize size() const;

  // Bytes typed since the last read (none waits: empty).
  std::string read_input();

 private:
  void take_again();
  // Waits (briefly) for the answers the terminal still owes to the
  // device-attributes questions the pictures asked, and drops them.
  void drop_owed_answers();

  int output_fd_ = -1;
  std::string start_;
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
