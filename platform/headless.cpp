/*
 * Runs a program without a window, on a freshly reset machine with a fixed clock. The host handed
 * to run_program types Escape past a frame limit and gives video memory and the DAC to the display
 * after a frame.
 */
#include "platform/headless.hpp"

#include "platform/clock.hpp"
#include "platform/display.hpp"
#include "platform/interrupt.hpp"
#include "platform/keyboard.hpp"
#include "platform/machine.hpp"
#include "platform/video.hpp"

namespace platform {
namespace {

class HeadlessHost final : public FrameHost {
 public:
  HeadlessHost(Display& display, long max_frames) : display_(display), max_frames_(max_frames) {}
  void before_frame(long frame) override {
    // A negative limit means none; with a limit of 2, Escape is typed before frame 3 and again
    // before later ones.
    if (max_frames_ >= 0 && frame > max_frames_) type_key(key_escape);
    stop_ = interrupted_.before_frame();
  }
  bool stop_loop() override { return stop_; }
  void after_frame(long) override {
    if (display_is_open()) display_.present(video_memory(), dac());
  }

 private:
  Display& display_;
  long max_frames_;
  InterruptedRun interrupted_;
  bool stop_ = false;
};

}  // namespace

int run_headless(const Program& program, const HeadlessOptions& options) {
  reset_machine();
  HeadlessDisplay display(options.display_available);
  install_display(&display);
  use_virtual_retrace(true);
  set_fixed_clock(options.clock);
  HeadlessHost host(display, options.max_frames);
  const InterruptSignals signals;
  const int status = run_program(program, host);
  // The display is a local, so the installed pointer is cleared before it goes out of scope.
  install_display(nullptr);
  return status;
}

}  // namespace platform
