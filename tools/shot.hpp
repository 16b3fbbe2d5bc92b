// Running a program headless up to a given frame and capturing the screen,
// then ending it through its own quit path.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/program.hpp"
#include "tools/capture.hpp"

namespace mode13 {

// A key typed into the BIOS buffer just before a frame's poll.
struct KeyPress {
  long frame = 1;  // frames count from 1
  std::uint16_t key_word = 0;
  std::string text;  // as the user wrote it, for messages
};

struct ShotPlan {
  long frames = 0;                    // complete frames before the capture; 0: right after start-up
  std::optional<std::int64_t> clock;  // a fixed clock (UTC seconds); nullopt: the host clock
  std::vector<KeyPress> keys;         // in the order given; several may share a frame
};

// Frames a program gets to end after Esc before it is taken as hung.
inline constexpr long quit_frame_limit = 1000;

struct ShotResult {
  enum class Outcome {
    captured,            // the frames ran, the screen was captured and the program ended
    ended_during_start,  // the program ended before its first frame
    ended_early,         // the program ended before the frames were complete
    did_not_quit,        // captured, but the program did not end after Esc
  };
  Outcome outcome = Outcome::captured;
  std::optional<Capture> capture;      // present for captured and did_not_quit
  int status = 0;                      // the program's exit status, when it ended
  long frames_completed = 0;           // complete frames before the capture or the end
  std::vector<KeyPress> dropped_keys;  // typed into a full keyboard buffer
  std::vector<KeyPress> unused_keys;   // for frames after the capture: never typed
};

// Resets the machine, runs the program on a headless display with a
// virtual retrace, and leaves no display installed afterwards.
ShotResult run_shot(const platform::Program& program, const ShotPlan& plan);

}  // namespace mode13
