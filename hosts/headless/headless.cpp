/*
 * Runs a program to its end against a display that shows nothing, steering it from the callbacks
 * made around each frame. At every boundary before_frame either feeds in the input due for that
 * frame or, once the run is ending, hands over to end_. From then on the frame count stands still
 * and no scheduled input is given. result reads the flags left behind to name the outcome.
 */
#include "mode13/hosts/headless/headless.hpp"

#include "mode13/hosts/headless/headless_display.hpp"
#include "mode13/hosts/shared/hosted_run.hpp"
#include "mode13/hosts/shared/interrupt.hpp"
#include "mode13/pc/host/mouse.hpp"
#include "mode13/pc/video.hpp"

namespace hosts {
namespace {

using Outcome = HeadlessRun::Outcome;

class HeadlessHost final : public pc::FrameHost {
 public:
  HeadlessHost(pc::Display& display, const HeadlessOptions& options)
      : display_(display), options_(options), keys_(options.keys), mouse_(options.mouse) {}

  void before_frame(long frame) override {
    started_ = true;
    if (!ending_) look_and_type(frame);
    // Tested again instead of in an else: look_and_type may just have set ending_, and the ending
    // then starts at this same boundary.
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
    // The order of these tests matters: a signalled run whose loop had to be stopped is reported
    // as did_not_quit, not as interrupted. When no test holds, the outcome stays completed.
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
    // Frames count from 1, so with 10 frames asked for this first holds at the boundary before
    // frame 11, and begin_ending records 10 complete frames.
    const bool frames_done = options_.frames && frame > *options_.frames;
    if (interrupted_ || frames_done || !looking_) {
      begin_ending(frame);
      return;
    }
    keys_.type_due(frame, &run_.dropped_keys);
    mouse_.move_due(frame);
  }

  void begin_ending(long frame) {
    ending_ = true;
    run_.frames_completed = frame - 1;
    const auto unused = keys_.untyped();
    run_.unused_keys.assign(unused.begin(), unused.end());
    const auto unused_mouse = mouse_.unused();
    run_.unused_mouse.assign(unused_mouse.begin(), unused_mouse.end());
  }

  pc::Display& display_;
  // Held by reference, so the caller's options must outlive the host.
  const HeadlessOptions& options_;
  KeySchedule keys_;
  MouseSchedule mouse_;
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
  HeadlessDisplay display(options.display_available);
  // Declared after display and so destroyed before it: the display is still there when the run is
  // taken down.
  const HostedRun run(
      display,
      {.clock = options.clock, .virtual_retrace = true, .standard_error = options.standard_error});
  pc::set_mouse_present(!options.mouse.empty());
  HeadlessHost host(display, options);
  return host.result(pc::run_program(program, host));
}

}  // namespace hosts
