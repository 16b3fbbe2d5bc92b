// One program run in the page, driven a frame at a time by the browser's
// animation callbacks instead of a loop of its own: the start on a freshly
// reset machine, the frames as they fall due, and the finish.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pc/host/display.hpp"
#include "pc/program.hpp"

namespace hosts {

// A key typed into the BIOS buffer just before a frame's keyboard poll.
struct ScheduledKey {
  long frame = 1;  // frames count from 1
  std::uint16_t key_word = 0;
};

struct WebRunOptions {
  std::optional<std::int64_t> clock;  // a fixed clock (UTC seconds); nullopt: the host clock
  long stop_after_frames = -1;        // stop (not end) after this many frames; -1: never
  std::vector<ScheduledKey> keys;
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

// What the host does around each frame: input before it, presenting after
// a batch of frames.
class WebFrameHost {
 public:
  virtual ~WebFrameHost() = default;
  virtual void before_frame() = 0;
  virtual void present() = 0;
};

class WebRun {
 public:
  WebRun(const pc::Program& program, WebRunOptions options, pc::Display& display,
         WebFrameHost& host);
  ~WebRun();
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
  void end(int status);

  const pc::Program& program_;
  WebRunOptions options_;
  pc::Display& display_;
  WebFrameHost& host_;
  RunReport report_;
  std::size_t next_key_ = 0;
};

}  // namespace hosts
