#include "mode13/hosts/shared/hosted_run.hpp"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <stdexcept>

#include "mode13/hosts/headless/headless.hpp"
#include "mode13/pc/console.hpp"
#include "mode13/pc/video.hpp"

namespace {

// A stand-in that enters mode 13h, says a line, and throws in a given frame.
long throw_in_frame = 0;  // 0: never; it ends after its third frame
long frames_run = 0;

std::optional<int> start() {
  frames_run = 0;
  if (!pc::enter_mode13()) return 1;
  pc::write_standard_error("started\n");
  return std::nullopt;
}
bool frame() {
  if (++frames_run == throw_in_frame) throw std::runtime_error("the frame failed");
  return frames_run < 3;
}
int finish() {
  pc::restore_startup_display();
  return 5;
}
constexpr pc::Program stand_in{"stand-in", "", start, frame, finish};

struct ClosingDisplay final : pc::Display {
  bool open() override { return true; }
  void close() override { ++closed; }
  void present(const pc::FrameBuffer&, const pc::DacPalette&) override {}
  int closed = 0;
};

struct Host final : pc::FrameHost {};

using Handlers = std::array<void (*)(int), 3>;
Handlers handlers() {
  Handlers now{};
  const int signals[] = {SIGINT, SIGTERM, SIGHUP};
  for (std::size_t i = 0; i < now.size(); ++i) {
    struct sigaction action {};
    sigaction(signals[i], nullptr, &action);
    now[i] = action.sa_handler;
  }
  return now;
}

// What a run may leave behind: an installed display, a display still open,
// a standard error sink, signal handlers of its own.
void expect_machine_given_back(const Handlers& before, const int& sink_calls) {
  EXPECT_FALSE(pc::display_is_open());
  EXPECT_EQ(pc::installed_display(), nullptr);
  const int calls = sink_calls;
  pc::write_standard_error("");
  EXPECT_EQ(sink_calls, calls) << "the run's standard error sink is still in place";
  EXPECT_EQ(handlers(), before);
}

TEST(HostedRun, AProgramThatThrowsInItsFrameLeavesTheMachineAsItWas) {
  const Handlers before = handlers();
  int sink_calls = 0;
  const auto sink = [&](std::string_view) {
    ++sink_calls;
    return true;
  };
  throw_in_frame = 2;
  ClosingDisplay display;
  {
    const auto run = [&] {
      const hosts::HostedRun hosted(display, {.standard_error = sink});
      EXPECT_EQ(pc::installed_display(), &display);
      EXPECT_NE(handlers(), before);
      Host host;
      pc::run_program(stand_in, host);
    };
    EXPECT_THROW(run(), std::runtime_error);
  }
  EXPECT_EQ(sink_calls, 1);
  EXPECT_EQ(display.closed, 1) << "the display left in mode 13h was closed";
  expect_machine_given_back(before, sink_calls);

  // Through a host, and the next run as if nothing had happened.
  EXPECT_THROW(hosts::run_headless(stand_in, {.standard_error = sink}), std::runtime_error);
  expect_machine_given_back(before, sink_calls);
  throw_in_frame = 0;
  const auto next = hosts::run_headless(stand_in, {.standard_error = sink});
  EXPECT_EQ(next.outcome, hosts::HeadlessRun::Outcome::completed);
  EXPECT_EQ(next.frames_completed, 2);
  EXPECT_EQ(next.status, 5);
  EXPECT_EQ(sink_calls, 3);
  expect_machine_given_back(before, sink_calls);
}

}  // namespace
