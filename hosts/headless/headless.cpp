#include "hosts/headless/headless.hpp"

#include "hosts/headless/headless_display.hpp"
#include "hosts/shared/interrupt.hpp"
#include "pc/clock.hpp"
#include "pc/host/display.hpp"
#include "pc/host/keyboard.hpp"
#include "pc/host/machine.hpp"
#include "pc/keyboard.hpp"
#include "pc/video.hpp"

namespace hosts {
namespace {

class HeadlessHost final : public pc::FrameHost {
 public:
  HeadlessHost(pc::Display& display, long max_frames)
      : display_(display), max_frames_(max_frames) {}
  void before_frame(long frame) override {
    if (max_frames_ >= 0 && frame > max_frames_) pc::type_key(pc::key_escape);
    stop_ = interrupted_.before_frame();
  }
  bool stop_loop() override { return stop_; }
  void after_frame(long) override {
    if (pc::display_is_open()) display_.present(pc::video_memory(), pc::dac());
  }

 private:
  pc::Display& display_;
  long max_frames_;
  InterruptedRun interrupted_;
  bool stop_ = false;
};

}  // namespace

int run_headless(const pc::Program& program, const HeadlessOptions& options) {
  pc::reset_machine();
  HeadlessDisplay display(options.display_available);
  pc::install_display(&display);
  pc::use_virtual_retrace(true);
  pc::set_fixed_clock(options.clock);
  HeadlessHost host(display, options.max_frames);
  const InterruptSignals signals;
  const int status = pc::run_program(program, host);
  pc::install_display(nullptr);
  return status;
}

}  // namespace hosts
