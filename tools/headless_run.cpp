#include "tools/headless_run.hpp"

#include <algorithm>

#include "platform/clock.hpp"
#include "platform/display.hpp"
#include "platform/interrupt.hpp"
#include "platform/keyboard.hpp"
#include "platform/machine.hpp"
#include "platform/video.hpp"

namespace mode13 {
namespace {

using Outcome = RunResult::Outcome;

void present(platform::Display& display) {
  if (platform::display_is_open()) display.present(platform::video_memory(), platform::dac());
}

// Types the planned keys for frame, in the order given.
void type_keys_for_frame(long frame, const std::vector<KeyPress>& keys, std::size_t& next,
                         RunResult& result) {
  for (; next < keys.size() && keys[next].frame == frame; ++next) {
    if (!platform::type_key(keys[next].key_word)) result.dropped_keys.push_back(keys[next]);
  }
}

// Esc, as a user would press it, until the program's loop ends. A full
// keyboard buffer drops the key, so it is typed again until it is taken.
void quit(const platform::Program& program, platform::Display& display, RunResult& result) {
  bool escape_typed = false;
  for (long frame = 0; frame < quit_frame_limit; ++frame) {
    if (!escape_typed) escape_typed = platform::type_key(platform::key_escape);
    if (!program.frame()) {
      result.status = program.finish();
      result.outcome = Outcome::completed;
      return;
    }
    present(display);
  }
  result.outcome = Outcome::did_not_quit;
}

RunResult drive(const platform::Program& program, const RunPlan& plan, const FrameObserver& observe,
                platform::Display& display) {
  RunResult result;
  if (const auto ended = program.start()) {
    result.outcome = Outcome::ended_during_start;
    result.status = *ended;
    return result;
  }
  std::vector<KeyPress> keys = plan.keys;
  std::stable_sort(keys.begin(), keys.end(),
                   [](const KeyPress& a, const KeyPress& b) { return a.frame < b.frame; });
  std::size_t next_key = 0;
  long frame = 0;
  bool interrupted = false;
  if (observe(frame)) {
    for (frame = 1; frame <= plan.frames; ++frame) {
      if (platform::interrupt_requested()) {
        interrupted = true;
        break;
      }
      type_keys_for_frame(frame, keys, next_key, result);
      if (!program.frame()) {
        result.outcome = Outcome::ended_early;
        result.frames_completed = frame - 1;
        result.status = program.finish();
        return result;
      }
      present(display);
      if (!observe(frame)) break;
    }
  }
  result.frames_completed = interrupted ? frame - 1 : std::min(frame, plan.frames);
  result.unused_keys.assign(keys.begin() + static_cast<std::ptrdiff_t>(next_key), keys.end());
  quit(program, display, result);
  if (interrupted && result.outcome == Outcome::completed) result.outcome = Outcome::interrupted;
  return result;
}

}  // namespace

RunResult run_frames(const platform::Program& program, const RunPlan& plan,
                     const FrameObserver& observe) {
  platform::reset_machine();
  platform::HeadlessDisplay display;
  platform::install_display(&display);
  platform::use_virtual_retrace(true);
  platform::set_fixed_clock(plan.clock);
  const platform::InterruptSignals signals;
  RunResult result = drive(program, plan, observe, display);
  platform::install_display(nullptr);
  return result;
}

}  // namespace mode13
