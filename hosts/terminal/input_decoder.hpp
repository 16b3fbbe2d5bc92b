// What a terminal in raw mode sends, as keys named by their USB HID usage
// (shared/keymap.hpp), mouse reports, Ctrl+C, Ctrl+Z and the terminal's answers. A lone Esc is told
// apart from the start of a sequence by a short wait: a terminal sends a whole sequence at once, so
// Esc with nothing after it for escape_wait is the key.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mode13/hosts/shared/keymap.hpp"

namespace hosts {

struct TerminalKey {
  std::uint16_t usage = 0;
  KeyModifiers modifiers;
  bool operator==(const TerminalKey& other) const {
    return usage == other.usage && modifiers.shift == other.modifiers.shift &&
           modifiers.ctrl == other.modifiers.ctrl && modifiers.alt == other.modifiers.alt;
  }
};

// An SGR mouse report: the cell (from 0) under the pointer and the buttons.
struct TerminalMouse {
  int column = 0;
  int row = 0;
  std::uint8_t held = 0;     // pc::mouse_left | mouse_right | mouse_middle after this report
  std::uint8_t pressed = 0;  // the button this report pressed, if any
  KeyModifiers modifiers;
};

struct TerminalInput {
  // answer: the terminal's answer to a device attributes query (ESC [ c),
  // which tells that it has read everything sent before the query.
  // suspend: Ctrl+Z, which stops the program as in a shell.
  enum class Kind { key, mouse, interrupt, suspend, answer };
  Kind kind = Kind::key;
  TerminalKey key;
  TerminalMouse mouse;
};

class InputDecoder {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds escape_wait{40};

  // Bytes read at now; what they complete goes to out, a sequence cut short
  // waits for the rest.
  void feed(std::string_view bytes, Clock::time_point now, std::vector<TerminalInput>& out);
  // Called when no more bytes came: what waited escape_wait is taken as typed.
  void flush(Clock::time_point now, std::vector<TerminalInput>& out);

 private:
  void decode(bool complete, std::vector<TerminalInput>& out);

  std::string pending_;
  Clock::time_point pending_since_{};
  std::uint8_t mouse_held_ = 0;
};

}  // namespace hosts
