#include "mode13/hosts/web/web_run.hpp"

namespace hosts {

WebRun::WebRun(const pc::Program& program, WebRunOptions options, pc::Display& display,
               WebFrameHost& host)
    : program_(program),
      stop_after_frames_(options.stop_after_frames),
      clock_(options.clock),
      display_(display),
      host_(host),
      input_(host, std::move(options.keys)) {}

void WebRun::start() {
  run_.reset();
  machine_.reset();
  report_ = RunReport{};
  report_.state = RunState::running;
  input_.rewind();
  // The retrace advances as the program reads it: a program that waits for
  // it never spins the browser's only thread. The browser sends no signals.
  machine_.emplace(display_, RunSetup{.clock = clock_,
                                      .virtual_retrace = true,
                                      .standard_error =
                                          [this](std::string_view text) {
                                            report_.standard_error += text;
                                            return true;
                                          },
                                      .end_on_signals = false});
  run_.emplace(program_, input_);
  if (!run_->start()) {
    end();
    return;
  }
  if (stop_after_frames_ == 0) report_.state = RunState::stopped;
  host_.present();
}

void WebRun::run_frames(int count) {
  if (report_.state != RunState::running || count <= 0) return;
  for (int i = 0; i < count; ++i) {
    if (!run_->step()) {
      end();
      return;
    }
    report_.frames = run_->frames();
    if (report_.frames == stop_after_frames_) {
      report_.state = RunState::stopped;
      break;
    }
  }
  host_.present();
}

void WebRun::end() {
  report_.state = RunState::ended;
  report_.status = run_->status().value_or(0);
  // A program that ends in mode 13h still gets its display given back.
  machine_.reset();
}

}  // namespace hosts
