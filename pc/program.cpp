#include "pc/program.hpp"

namespace pc {

int run_program(const Program& program, FrameHost& host) {
  if (const auto ended = program.start()) return *ended;
  for (long frame = 1;; ++frame) {
    host.before_frame(frame);
    if (host.stop_loop()) break;
    if (!program.frame()) break;
    host.after_frame(frame);
  }
  return program.finish();
}

}  // namespace pc
