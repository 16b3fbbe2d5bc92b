// Running a program headless up to a given frame and capturing the screen,
// then ending it through its own quit path.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "mode13/hosts/headless/headless.hpp"
#include "mode13/images/capture.hpp"

namespace mode13 {

struct ShotPlan {
  long frames = 0;                    // complete frames before the capture; 0: right after start-up
  std::optional<std::int64_t> clock;  // a fixed clock (UTC seconds); nullopt: the host clock
  std::vector<hosts::PlannedKey> keys;       // in the order given; several may share a frame
  std::vector<hosts::PlannedMouse> mouse{};  // none: no pointing device
};

struct ShotResult : hosts::HeadlessRun {
  std::optional<Capture> capture;  // present when all the frames ran
};

// The screen after plan.frames complete frames, on a freshly reset machine
// with a headless display; no display is left installed afterwards.
ShotResult run_shot(const pc::Program& program, const ShotPlan& plan);

}  // namespace mode13
