/*
 * Runs a program against an in-memory display, one frame at a time. run_frames sets up the machine
 * state the program shares, and drive then starts the program and, for each frame, types the keys
 * due, runs the frame, presents it and calls the observer. Unless the program ends by itself
 * first, quit then ends it with Esc and settles the outcome.
 */
#include "tools/headless_run.hpp"

#include <algorithm>

#include "hosts/headless/headless_display.hpp"
#include "hosts/shared/interrupt.hpp"
#include "pc/clock.hpp"
#include "pc/host/display.hpp"
#include "pc/host/keyboard.hpp"
#include "pc/host/machine.hpp"
#include "pc/keyboard.hpp"
#include "pc/video.hpp"

namespace mode13 {
namespace {

using Outcome = RunResult::Outcome;

void present(pc::Display& display) {
  if (pc::display_is_open()) display.present(pc::video_memory(), pc::dac());
}

// Types the planned keys for frame, in the order given.
void type_keys_for_frame(long frame, const std::vector<KeyPress>& keys, std::size_t& next,
                         RunResult& result) {
  // Moves forward only, so keys must be sorted by frame; next is kept by the caller between
  // frames.
  for (; next < keys.size() && keys[next].frame == frame; ++next) {
    if (!pc::type_key(keys[next].key_word)) result.dropped_keys.push_back(keys[next]);
  }
}

// Esc, as a user would press it, until the program's loop ends. A full
// keyboard buffer drops the key, so it is typed again until it is taken.
void quit(const pc::Program& program, pc::Display& display, RunResult& result) {
  bool escape_typed = false;
  for (long frame = 0; frame < quit_frame_limit; ++frame) {
    // Stops typing once Esc is taken, so the program gets a single one.
    if (!escape_typed) escape_typed = pc::type_key(pc::key_escape);
    if (!program.frame()) {
      result.status = program.finish();
      result.outcome = Outcome::completed;
      return;
    }
    present(display);
  }
  result.outcome = Outcome::did_not_quit;
}

RunResult drive(const pc::Program& program, const RunPlan& plan, const FrameObserver& observe,
                pc::Display& display) {
  RunResult result;
  if (const auto ended = program.start()) {
    result.outcome = Outcome::ended_during_start;
    result.status = *ended;
    return result;
  }
  std::vector<KeyPress> keys = plan.keys;
  // Stable, so keys sharing a frame keep the order they were given in.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const KeyPress& a, const KeyPress& b) { return a.frame < b.frame; });
  std::size_t next_key = 0;
  long frame = 0;
  bool interrupted = false;
  if (observe(frame)) {
    for (frame = 1; frame <= plan.frames; ++frame) {
      if (hosts::interrupt_requested()) {
        interrupted = true;
        break;
      }
      type_keys_for_frame(frame, keys, next_key, result);
      if (!program.frame()) {
        result.outcome = Outcome::ended_early;
        // The frame that returned false does not count as complete.
        result.frames_completed = frame - 1;
        result.status = program.finish();
        return result;
      }
      present(display);
      if (!observe(frame)) break;
    }
  }
  // A loop that runs out leaves frame at plan.frames + 1, hence the min: 10 planned frames give
  // 11, then 10. Interrupted before frame 5 runs, 4 are complete; stopped by the observer after
  // frame 5, 5 are.
  result.frames_completed = interrupted ? frame - 1 : std::min(frame, plan.frames);
  result.unused_keys.assign(keys.begin() + static_cast<std::ptrdiff_t>(next_key), keys.end());
  quit(program, display, result);
  // A program that ignored Esc stays did_not_quit even after an interrupt.
  if (interrupted && result.outcome == Outcome::completed) result.outcome = Outcome::interrupted;
  return result;
}

}  // namespace

RunResult run_frames(const pc::Program& program, const RunPlan& plan,
                     const FrameObserver& observe) {
  pc::reset_machine();
  hosts::HeadlessDisplay display;
  pc::install_display(&display);
  pc::use_virtual_retrace(true);
  pc::set_fixed_clock(plan.clock);
  const hosts::InterruptSignals signals;
  RunResult result = drive(program, plan, observe, display);
  // The display is a local, so it is uninstalled before it is destroyed.
  pc::install_display(nullptr);
  return result;
}

}  // namespace mode13
