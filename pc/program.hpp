// A program as a service to the platform: a start, a frame and a finish.
// The host owns the loop between frames (presenting, input, pacing), so the
// window, the headless runs, the tool and the tests all drive the same code.
#pragma once

#include <optional>
#include <string_view>

namespace pc {

struct Program {
  std::string_view name;
  std::string_view summary;
  // Everything before the frame loop. nullopt: go on to the frames; a value:
  // the program ended during start-up with that exit status.
  std::optional<int> (*start)();
  // Exactly one pass of the loop; false when the loop has ended.
  bool (*frame)();
  // Everything after the loop; the exit status (0..255).
  int (*finish)();
};

// What a host does between frames.
class FrameHost {
 public:
  virtual ~FrameHost() = default;
  // Before each frame's poll (frames count from 1): deliver input.
  virtual void before_frame(long /*frame*/) {}
  // Asked right after before_frame: true ends the loop without that frame,
  // for a program that did not end when asked to; its finish still runs.
  virtual bool stop_loop() { return false; }
  // After each complete frame: present, and wait for the next tick.
  virtual void after_frame(long /*frame*/) {}
};

// start, then frames until one says the loop ended (or the host stops the
// loop), then finish.
int run_program(const Program& program, FrameHost& host);

}  // namespace pc
