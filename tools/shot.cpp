/*
 * Runs a program by a ShotPlan and copies the screen from the frame observer when the planned
 * frame is reached.
 */
#include "mode13/tools/shot.hpp"

namespace mode13 {

ShotResult run_shot(const pc::Program& program, const ShotPlan& plan) {
  ShotResult result;
  hosts::HeadlessOptions run;
  run.frames = plan.frames;
  run.clock = plan.clock;
  run.keys = plan.keys;
  run.mouse = plan.mouse;
  run.observe = [&](long frame) {
    if (frame == plan.frames) result.capture = capture_screen();
    return true;
  };
  // Assigns only the HeadlessRun part, so the capture stored by the observer during the run is
  // kept.
  static_cast<hosts::HeadlessRun&>(result) = hosts::run_headless(program, run);
  return result;
}

}  // namespace mode13
