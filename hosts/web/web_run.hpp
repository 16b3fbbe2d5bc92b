// One program run in the page, driven a frame at a time by the browser's
// animation callbacks instead of a loop of its own: the start on a freshly
// reset machine, the frames as they fall due, and the finish.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "mode13/hosts/shared/hosted_run.hpp"
#include "mode13/hosts/shared/planned_key.hpp"
#include "mode13/pc/host/display.hpp"
#include "mode13/pc/program.hpp"

namespace hosts {

struct WebRunOptions {
  std::optional<std::int64_t> clock;  // a fixed clock (UTC seconds); nullopt: the host clock
  long stop_after_frames = -1;        // stop (not end) after this many frames; -1: never
  std::vector<PlannedKey> keys;
};

enum class RunState {
  running,
  stopped,  // the planned frames have run; the program waits, unfinished
  ended,    // the program has finished: status and standard error hold
};

// Everything the page shows of a run, and what tests read.
struct RunReport {
  RunState state = RunState::ended;
  long frames = 0;  // complete frames
  int status = 0;
  std::string standard_error;
};

// What the page does around the frames: input before each (the FrameHost's
// hooks, as every host has them), and presenting after each batch of frames
// instead of after each frame.
class WebFrameHost : public pc::FrameHost {
 public:
  virtual void present() = 0;
};

class WebRun {
 public:
  WebRun(const pc::Program& program, WebRunOptions options, pc::Display& display,
         WebFrameHost& host);
  WebRun(const WebRun&) = delete;
  WebRun& operator=(const WebRun&) = delete;

  // Resets the machine, installs the display and starts the program; the
  // screen right after start-up is presented.
  void start();
  // Runs up to count frames, fewer when the program ends or the planned
  // stop comes, then presents once.
  void run_frames(int count);

  const RunReport& report() const { return report_; }
  const pc::Program& program() const { return program_; }

 private:
  // The page's hooks, with the planned keys typed before each frame's poll.
  class PlannedInput final : public pc::FrameHost {
   public:
    PlannedInput(WebFrameHost& host, std::vector<PlannedKey> keys)
        : host_(host), keys_(std::move(keys)) {}
    void before_frame(long frame) override {
      host_.before_frame(frame);
      keys_.type_due(frame);
    }
    bool stop_loop() override { return host_.stop_loop(); }
    void after_frame(long frame) override { host_.after_frame(frame); }
    void rewind() { keys_.rewind(); }

   private:
    WebFrameHost& host_;
    KeySchedule keys_;
  };

  void end();

  const pc::Program& program_;
  long stop_after_frames_;
  std::optional<std::int64_t> clock_;
  pc::Display& display_;
  WebFrameHost& host_;
  PlannedInput input_;
  RunReport report_;
  // The machine's, then the program's: the program's run goes first.
  std::optional<HostedRun> machine_;
  std::optional<pc::ProgramRun> run_;
};

}  // namespace hosts
