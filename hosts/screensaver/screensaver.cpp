#include "hosts/screensaver/screensaver.hpp"

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "hosts/screensaver/window_id.hpp"
#include "hosts/screensaver/x_window_display.hpp"
#include "hosts/shared/frame_pacer.hpp"
#include "hosts/shared/interrupt.hpp"
#include "pc/clock.hpp"
#include "pc/host/machine.hpp"
#include "pc/video.hpp"

namespace hosts {
namespace {

class ScreensaverHost final : public pc::FrameHost {
 public:
  ScreensaverHost(XWindowDisplay& display, int frames_per_second)
      : display_(display), pacer_(frames_per_second) {}

  void before_frame(long) override {
    display_.handle_events();
    // A window taken away by its owner ends the run as a signal would.
    if (display_.window_gone()) request_interrupt();
    stop_ = interrupted_.before_frame();
  }

  bool stop_loop() override { return stop_; }

  void after_frame(long) override {
    if (pc::display_is_open()) display_.present(pc::video_memory(), pc::dac());
    std::this_thread::sleep_until(pacer_.next_tick(FramePacer::Clock::now()));
  }

 private:
  XWindowDisplay& display_;
  FramePacer pacer_;
  InterruptedRun interrupted_;
  bool stop_ = false;
};

}  // namespace

std::optional<unsigned long> window_from_environment(std::string& error) {
  const char* value = std::getenv("XSCREENSAVER_WINDOW");
  if (value == nullptr || *value == '\0') return std::nullopt;
  const auto window = parse_window_id(value);
  if (!window) {
    error = "XSCREENSAVER_WINDOW '" + std::string(value) +
            "' is no window id (decimal, or hexadecimal after 0x)";
  }
  return window;
}

int run_in_x_window(const pc::Program& program, const ScreensaverOptions& options) {
  XWindowDisplay display(options.window, options.square_pixels, options.integer_scaling);
  std::string error;
  if (!display.connect(error)) {
    std::fprintf(stderr, "mode13: %s\n", error.c_str());
    return 1;
  }
  pc::reset_machine();
  pc::set_fixed_clock(options.clock);
  pc::install_display(&display);
  ScreensaverHost host(display, options.frames_per_second);
  const InterruptSignals signals;
  const int status = pc::run_program(program, host);
  if (pc::display_is_open()) pc::restore_startup_display();
  pc::install_display(nullptr);
  return status;
}

}  // namespace hosts
