// Running a program headless up to a given frame and capturing the screen,
// then ending it through its own quit path.
#pragma once

#include <optional>

#include "tools/capture.hpp"
#include "tools/headless_run.hpp"

namespace mode13 {

// frames: complete frames before the capture; 0: right after start-up.
using ShotPlan = RunPlan;

struct ShotResult : RunResult {
  std::optional<Capture> capture;  // present when all the frames ran
};

// The screen after plan.frames complete frames, on a freshly reset machine
// with a headless display; no display is left installed afterwards.
ShotResult run_shot(const pc::Program& program, const ShotPlan& plan);

}  // namespace mode13
