#include "hosts/headless/headless.hpp"

#include <algorithm>

#include "hosts/headless/headless_display.hpp"
#include "hosts/shared/interrupt.hpp"
#include "pc/clock.hpp"
#include "pc/console.hpp"
#include "pc/host/display.hpp"
#include "pc/host/keyboard.hpp"
#include "pc/host/machine.hpp"
#include "pc/video.hpp"

namespace hosts {
namespace {

using Outcome = HeadlessRun::Outcome;

class HeadlessHost final : public pc::FrameHost {
 public:
  HeadlessHost(pc::Display& display, const HeadlessOptions& options)
      : display_(display), options_(options), keys_(options.keys) {
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const PlannedKey& a, const PlannedKey& b) { return a.frame < b.frame; });
  }

  void before_frame(long frame) override {
    started_ = true;
    if (!ending_) look_and_type(frame);
    if (ending_) stop_ = end_.before_frame();
  }

  bool stop_loop() override { return stop_; }

  void after_frame(long frame) override {
    if (pc::display_is_open()) display_.present(pc::video_memory(), pc::dac());
    if (!ending_) run_.frames_completed = frame;
  }

  // What the run came to, once pc::run_program gave status.
  HeadlessRun result(int status) {
    run_.status = status;
    if (!started_) {
      run_.outcome = Outcome::ended_during_start;
    } else if (stop_) {
      run_.outcome = Outcome::did_not_quit;
    } else if (interrupted_) {
      run_.outcome = Outcome::interrupted;
    } else if (!ending_ && options_.frames) {
      run_.outcome = Outcome::ended_early;
    }
    return std::move(run_);
  }

 private:
  // The boundary before frame is looked at first: a signal that came while
  // looking (or before) ends the run without the frame.
  void look_and_type(long frame) {
    if (looking_ && options_.observe) looking_ = options_.observe(frame - 1);
    interrupted_ = interrupt_requested();
    const bool frames_done = options_.frames && frame > *options_.frames;
    if (interrupted_ || frames_done || !looking_) {
      begin_ending(frame);
      return;
    }
    for (; next_key_ < keys_.size() && keys_[next_key_].frame == frame; ++next_key_) {
      if (!pc::type_key(keys_[next_key_].key_word)) run_.dropped_keys.push_back(keys_[next_key_]);
    }
  }

  void begin_ending(long frame) {
    ending_ = true;
    run_.frames_completed = frame - 1;
    run_.unused_keys.assign(keys_.begin() + static_cast<std::ptrdiff_t>(next_key_), keys_.end());
  }

  pc::Display& display_;
  const HeadlessOptions& options_;
  std::vector<PlannedKey> keys_;  // by frame, the order given kept within one
  std::size_t next_key_ = 0;
  bool started_ = false;      // the program got to its frames
  bool looking_ = true;       // the observer wants more
  bool ending_ = false;       // Esc is being typed
  bool interrupted_ = false;  // and a signal was why
  bool stop_ = false;
  EndWithEsc end_;
  HeadlessRun run_;
};

}  // namespace

HeadlessRun run_headless(const pc::Program& program, const HeadlessOptions& options) {
  pc::reset_machine();
  HeadlessDisplay display(options.display_available);
  pc::install_display(&display);
  pc::use_virtual_retrace(true);
  pc::set_fixed_clock(options.clock);
  if (options.standard_error) pc::set_standard_error_sink(options.standard_error);
  HeadlessHost host(display, options);
  const InterruptSignals signals;
  const int status = pc::run_program(program, host);
  pc::set_standard_error_sink({});
  pc::install_display(nullptr);
  return host.result(status);
}

}  // namespace hosts
