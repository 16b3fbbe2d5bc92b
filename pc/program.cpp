/*
 * Drives a program one step at a time: start, frames, finish. A set status_ marks the end, and
 * step does nothing from then on.
 */
#include "mode13/pc/program.hpp"

#include "mode13/pc/machine_state.hpp"

namespace pc {

bool ProgramRun::start() {
  if (started_) return !status_;
  started_ = true;
  status_ = program_.start();
  return !status_;
}

bool ProgramRun::step() {
  if (!started_ || status_) return false;
  const long frame = frames_ + 1;
  host_.before_frame(frame);
  // finish cannot run twice: the status stored here makes later calls return early.
  if (host_.stop_loop() || !program_.frame()) {
    status_ = program_.finish();
    return false;
  }
  host_.after_frame(frame);
  frames_ = frame;
  auto& count = detail::machine().frame_count;
  count = static_cast<std::uint32_t>(count + 1U);  // unsigned: wraps to 0
  return true;
}

std::uint32_t frame_count() { return detail::machine().frame_count; }

int run_program(const Program& program, FrameHost& host) {
  ProgramRun run(program, host);
  if (run.start()) {
    while (run.step()) {
    }
  }
  // Holds a value on both paths: start set it, or the last step did.
  return *run.status();
}

}  // namespace pc
