#include "tools/shot.hpp"

namespace mode13 {

ShotResult run_shot(const pc::Program& program, const ShotPlan& plan) {
  ShotResult result;
  const auto observe = [&](long frame) {
    if (frame == plan.frames) result.capture = capture_screen();
    return true;
  };
  static_cast<RunResult&>(result) = run_frames(program, plan, observe);
  return result;
}

}  // namespace mode13
