/*
 * Runs a program at a steady pace in an X window that belongs to someone else. Each frame begins
 * by handling the window's events, where a lost window is turned into an interrupt request, and
 * ends by presenting the picture and sleeping until the pacer's next tick. Failures kept by the
 * display are reported once the program has ended.
 */
#include "mode13/hosts/screensaver/screensaver.hpp"

#include <cstdio>
#include <string_view>
#include <thread>

#include "mode13/hosts/screensaver/x_window_display.hpp"
#include "mode13/hosts/shared/frame_pacer.hpp"
#include "mode13/hosts/shared/frame_rate_counter.hpp"
#include "mode13/hosts/shared/hosted_run.hpp"
#include "mode13/hosts/shared/interrupt.hpp"
#include "mode13/pc/video.hpp"

namespace hosts {
namespace {

class ScreensaverHost final : public pc::FrameHost {
 public:
  ScreensaverHost(XWindowDisplay& display, int frames_per_second, bool show_frame_rate)
      : display_(display), pacer_(frames_per_second), show_frame_rate_(show_frame_rate) {}

  void before_frame(long) override {
    display_.handle_events();
    // A window taken away by its owner ends the run as a signal would.
    if (display_.window_gone() || !display_.failure().empty()) request_interrupt();
    // Comes after the request above, so a window found lost is acted on at this boundary and not a
    // frame later.
    stop_ = interrupted_.before_frame();
  }

  bool stop_loop() override { return stop_; }

  void after_frame(long) override {
    if (pc::display_is_open()) {
      if (show_frame_rate_) {
        frame_rate_.frame_shown(FrameRateCounter::Clock::now());
        // Set before present, which draws the text over the picture it sends.
        display_.show_text(frame_rate_.text());
      }
      display_.present(pc::video_memory(), pc::dac());
    }
    // Sleeps even while no display is open, so the loop keeps its pace then too.
    std::this_thread::sleep_until(pacer_.next_tick(FramePacer::Clock::now()));
  }

 private:
  XWindowDisplay& display_;
  FramePacer pacer_;
  bool show_frame_rate_;
  FrameRateCounter frame_rate_;
  InterruptedRun interrupted_;
  bool stop_ = false;
};

}  // namespace

int run_in_x_window(const pc::Program& program, const ScreensaverOptions& options) {
  XWindowDisplay display(options.window, options.square_pixels, options.integer_scaling);
  std::string error;
  if (!display.connect(error)) {
    std::fprintf(stderr, "mode13: %s\n", error.c_str());
    return 1;
  }
  const HostedRun run(display, {.clock = options.clock});
  ScreensaverHost host(display, options.frames_per_second, options.show_frame_rate);
  const int status = pc::run_program(program, host);
  // A display failure overrides the program's own status: a run that finished with 0 still returns
  // 1.
  if (!display.failure().empty()) {
    std::fprintf(stderr, "mode13: %s\n", display.failure().c_str());
    return 1;
  }
  return status;
}

}  // namespace hosts
