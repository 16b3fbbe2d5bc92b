#include "tools/shot.hpp"

#include <algorithm>

#include "platform/clock.hpp"
#include "platform/display.hpp"
#include "platform/keyboard.hpp"
#include "platform/machine.hpp"
#include "platform/video.hpp"

namespace mode13 {
namespace {

void present(platform::Display& display) {
  if (platform::display_is_open()) display.present(platform::video_memory(), platform::dac());
}

// Types the planned keys for frame, in the order given.
void type_keys_for_frame(long frame, const std::vector<KeyPress>& keys, std::size_t& next,
                         ShotResult& result) {
  for (; next < keys.size() && keys[next].frame == frame; ++next) {
    if (!platform::type_key(keys[next].key_word)) result.dropped_keys.push_back(keys[next]);
  }
}

// Esc, as a user would press it, until the program's loop ends. A full
// keyboard buffer drops the key, so it is typed again until it is taken.
void quit(const platform::Program& program, platform::Display& display, ShotResult& result) {
  bool escape_typed = false;
  for (long frame = 0; frame < quit_frame_limit; ++frame) {
    if (!escape_typed) escape_typed = platform::type_key(platform::key_escape);
    if (!program.frame()) {
      result.status = program.finish();
      result.outcome = ShotResult::Outcome::captured;
      return;
    }
    present(display);
  }
  result.outcome = ShotResult::Outcome::did_not_quit;
}

ShotResult drive(const platform::Program& program, const ShotPlan& plan,
                 platform::Display& display) {
  ShotResult result;
  if (const auto ended = program.start()) {
    result.outcome = ShotResult::Outcome::ended_during_start;
    result.status = *ended;
    return result;
  }
  std::vector<KeyPress> keys = plan.keys;
  std::stable_sort(keys.begin(), keys.end(),
                   [](const KeyPress& a, const KeyPress& b) { return a.frame < b.frame; });
  std::size_t next_key = 0;
  for (long frame = 1; frame <= plan.frames; ++frame) {
    type_keys_for_frame(frame, keys, next_key, result);
    if (!program.frame()) {
      result.outcome = ShotResult::Outcome::ended_early;
      result.frames_completed = frame - 1;
      result.status = program.finish();
      return result;
    }
    present(display);
  }
  result.frames_completed = plan.frames;
  result.unused_keys.assign(keys.begin() + static_cast<std::ptrdiff_t>(next_key), keys.end());
  result.capture = capture_screen();
  quit(program, display, result);
  return result;
}

}  // namespace

ShotResult run_shot(const platform::Program& program, const ShotPlan& plan) {
  platform::reset_machine();
  platform::HeadlessDisplay display;
  platform::install_display(&display);
  platform::use_virtual_retrace(true);
  platform::set_fixed_clock(plan.clock);
  ShotResult result = drive(program, plan, display);
  platform::install_display(nullptr);
  return result;
}

}  // namespace mode13
