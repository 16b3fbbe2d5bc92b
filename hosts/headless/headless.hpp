// Running a program with no window: for tests, screenshots, recordings and
// anything else that wants the screens without showing them. Keys are typed
// and the mouse moved on a schedule, every frame boundary can be looked at, and after a given
// number of frames the program is ended with Esc as a user would end it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mode13/hosts/shared/planned_key.hpp"
#include "mode13/hosts/shared/planned_mouse.hpp"
#include "mode13/pc/program.hpp"

namespace hosts {

// Looks at the screen (pc::video_memory() and pc::dac()) at a frame
// boundary, just before the next keyboard poll: frame 0 right after
// start-up, then after each complete frame. false: look no further, and end
// the program.
using FrameObserver = std::function<bool(long frame)>;

struct HeadlessOptions {
  bool display_available = true;  // false: no display can be had
  std::optional<long> frames{};   // complete frames, then Esc; nullopt: until the program ends
  std::optional<std::int64_t> clock{};  // a fixed clock (UTC seconds); nullopt: the host clock
  std::vector<PlannedKey> keys{};       // in the order given; several may share a frame
  // With none there is no pointing device, as on a PC without a mouse
  // driver; with some there is one, and the pointer is where the program
  // puts it until the first of them.
  std::vector<PlannedMouse> mouse{};
  FrameObserver observe{};  // none: nothing looks
  // Takes what the program writes to standard error (true: written in
  // full); none: the process's standard error.
  std::function<bool(std::string_view)> standard_error{};
};

struct HeadlessRun {
  enum class Outcome {
    completed,           // the program ended: by itself, or after the Esc that ended the run
    ended_during_start,  // the program ended before its first frame
    ended_early,         // the program ended before the frames asked for were complete
    did_not_quit,        // the program did not end after Esc; its loop was stopped
    interrupted,         // SIGINT or SIGTERM ended the run; the program was ended with Esc
  };
  Outcome outcome = Outcome::completed;
  int status = 0;                        // the program's exit status (finish runs in every outcome
                                         // but ended_during_start)
  long frames_completed = 0;             // complete frames before Esc or the end
  std::vector<PlannedKey> dropped_keys;  // typed into a full keyboard buffer
  std::vector<PlannedKey> unused_keys;   // for frames after the last one run: never typed
  std::vector<PlannedMouse> unused_mouse;  // for frames after the last one run: never given
};

// Resets the machine, installs a headless display with a virtual retrace
// and runs the program through pc::run_program to its end (a HostedRun).
// SIGINT and SIGTERM end it with Esc too. No display is left installed,
// whatever way the run ends.
HeadlessRun run_headless(const pc::Program& program, const HeadlessOptions& options = {});

}  // namespace hosts
