#include "hosts/web/web_run.hpp"

#include <algorithm>

#include "pc/clock.hpp"
#include "pc/console.hpp"
#include "pc/host/keyboard.hpp"
#include "pc/host/machine.hpp"
#include "pc/video.hpp"

namespace hosts {

WebRun::WebRun(const pc::Program& program, WebRunOptions options, pc::Display& display,
               WebFrameHost& host)
    : program_(program), options_(std::move(options)), display_(display), host_(host) {
  std::stable_sort(options_.keys.begin(), options_.keys.end(),
                   [](const ScheduledKey& a, const ScheduledKey& b) { return a.frame < b.frame; });
}

WebRun::~WebRun() {
  pc::set_standard_error_sink({});
  pc::install_display(nullptr);
}

void WebRun::start() {
  pc::reset_machine();
  pc::install_display(&display_);
  // The retrace advances as the program reads it: a program that waits for
  // it never spins the browser's only thread.
  pc::use_virtual_retrace(true);
  pc::set_fixed_clock(options_.clock);
  report_ = RunReport{};
  report_.state = RunState::running;
  next_key_ = 0;
  pc::set_standard_error_sink([this](std::string_view text) {
    report_.standard_error += text;
    return true;
  });
  if (const auto ended = program_.start()) {
    end(*ended);
    return;
  }
  if (options_.stop_after_frames == 0) report_.state = RunState::stopped;
  host_.present();
}

void WebRun::run_frames(int count) {
  if (report_.state != RunState::running || count <= 0) return;
  for (int i = 0; i < count; ++i) {
    const long frame = report_.frames + 1;
    host_.before_frame();
    for (; next_key_ < options_.keys.size() && options_.keys[next_key_].frame <= frame;
         ++next_key_) {
      pc::type_key(options_.keys[next_key_].key_word);
    }
    if (!program_.frame()) {
      end(program_.finish());
      return;
    }
    report_.frames = frame;
    if (report_.frames == options_.stop_after_frames) {
      report_.state = RunState::stopped;
      break;
    }
  }
  host_.present();
}

void WebRun::end(int status) {
  // A program that ends in mode 13h still gets its display given back.
  if (pc::display_is_open()) pc::restore_startup_display();
  report_.state = RunState::ended;
  report_.status = status;
}

}  // namespace hosts
