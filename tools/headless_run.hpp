// Driving a program headless frame by frame, with keys typed on a schedule,
// looking at the screen at each frame boundary: what screenshots and
// recordings share.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pc/program.hpp"

namespace mode13 {

// A key typed into the BIOS buffer just before a frame's poll.
struct KeyPress {
  long frame = 1;  // frames count from 1
  std::uint16_t key_word = 0;
  std::string text;  // as the user wrote it, for messages
};

struct RunPlan {
  long frames = 0;                    // complete frames to run; 0: start-up only
  std::optional<std::int64_t> clock;  // a fixed clock (UTC seconds); nullopt: the host clock
  std::vector<KeyPress> keys;         // in the order given; several may share a frame
};

// Frames a program gets to end after Esc before it is taken as hung.
inline constexpr long quit_frame_limit = 1000;

// Looks at the screen (pc::video_memory() and pc::dac()) at a
// frame boundary, just before the next keyboard poll: frame 0 right after
// start-up, then after each complete frame. false: look no further.
using FrameObserver = std::function<bool(long frame)>;

struct RunResult {
  enum class Outcome {
    completed,           // the frames ran and the program ended after Esc
    ended_during_start,  // the program ended before its first frame
    ended_early,         // the program ended before the frames were complete
    did_not_quit,        // the frames ran, but the program did not end after Esc
    interrupted,         // SIGINT or SIGTERM stopped the frames; the program was ended with Esc
  };
  Outcome outcome = Outcome::completed;
  int status = 0;                      // the program's exit status, when it ended
  long frames_completed = 0;           // complete frames run before Esc or the end
  std::vector<KeyPress> dropped_keys;  // typed into a full keyboard buffer
  std::vector<KeyPress> unused_keys;   // for frames after the last one run: never typed
};

// Resets the machine and runs the program on a headless display with a
// virtual retrace for plan.frames frames, showing each frame boundary from
// 0 to plan.frames to observe (until it says stop); then types Esc, as a
// user would, until the program ends. SIGINT or SIGTERM stop the frames
// early in the same way. No display is left installed.
RunResult run_frames(const pc::Program& program, const RunPlan& plan, const FrameObserver& observe);

}  // namespace mode13
