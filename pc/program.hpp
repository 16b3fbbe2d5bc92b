// A program as a service to the platform: a start, a frame and a finish.
// The host owns the loop between frames (presenting, input, pacing), so the
// window, the headless runs, the tool and the tests all drive the same code.
#pragma once

#include <cstdint>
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

// One run of a program a frame at a time, the host's hooks around each
// frame: for a host whose loop is someone else's (the browser calls back
// once per refresh) as for run_program's own loop.
class ProgramRun {
 public:
  ProgramRun(const Program& program, FrameHost& host) : program_(program), host_(host) {}

  // The program's start (only on the first call); false when the program
  // ended there.
  bool start();
  // One pass: before_frame, stop_loop, the frame and after_frame. false once
  // the loop has ended (by the program or by stop_loop) and finish has run;
  // false and nothing run before start() or after the end.
  bool step();

  // The exit status once the program has ended; nullopt until then.
  std::optional<int> status() const { return status_; }
  // Frames completed: after_frame has run for each.
  long frames() const { return frames_; }

 private:
  const Program& program_;
  FrameHost& host_;
  bool started_ = false;
  long frames_ = 0;
  std::optional<int> status_;
};

// The frames the host has completed since the machine was reset, as a
// program reads them: 0 in start and in the first frame, k in frame k + 1.
// It wraps from FFFFFFFFh to 0 (after 710 days at 70 frames a second), so
// count differences with unsigned arithmetic.
std::uint32_t frame_count();

// start, then frames until one says the loop ended (or the host stops the
// loop), then finish.
int run_program(const Program& program, FrameHost& host);

}  // namespace pc
