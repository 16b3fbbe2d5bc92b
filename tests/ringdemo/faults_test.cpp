// ringdemo under faults from outside: a signal to end it, a keyboard flood.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "platform/console.hpp"
#include "platform/display.hpp"
#include "platform/headless.hpp"
#include "platform/keyboard.hpp"
#include "platform/machine.hpp"
#include "platform/video.hpp"
#include "ringdemo/program.hpp"

namespace {

const platform::Program& ringdemo_program = ringdemo::program();

std::string error_output;
int signal_to_raise = SIGTERM;
long frames_run = 0;

// ringdemo with its standard error captured (the headless host resets the
// machine first) and a signal raised in its 50th frame.
std::optional<int> capturing_start() {
  error_output.clear();
  frames_run = 0;
  platform::set_standard_error_sink([](std::string_view text) {
    error_output += text;
    return true;
  });
  return ringdemo_program.start();
}

bool signalling_frame() {
  if (++frames_run == 50) std::raise(signal_to_raise);
  return ringdemo_program.frame();
}

const platform::Program signalled_ringdemo{"ringdemo", "", capturing_start, signalling_frame,
                                           ringdemo_program.finish};

class RingFaults : public ::testing::Test {
 protected:
  void TearDown() override { platform::reset_machine(); }
};

TEST_F(RingFaults, SigintAndSigtermEndTheRunThroughEscWithTheCreditLine) {
  for (const int signal : {SIGINT, SIGTERM}) {
    signal_to_raise = signal;
    EXPECT_EQ(platform::run_headless(signalled_ringdemo, {.clock = 0}), 0) << signal;
    EXPECT_EQ(frames_run, 51);
    EXPECT_EQ(error_output, ringdemo::credit_line);
    EXPECT_EQ(platform::get_video_mode(), platform::mode_text_80x25);
    EXPECT_FALSE(platform::display_is_open());
  }
}

// Hundreds of keys in one frame, then Esc once the program has read them.
class FloodHost final : public platform::FrameHost {
 public:
  void before_frame(long frame) override {
    if (frame == 10) {
      for (int i = 0; i < 600; ++i) {
        platform::type_key(platform::key_word(static_cast<std::uint8_t>(0x10 + i % 40),
                                              static_cast<std::uint8_t>('a' + i % 26)));
      }
      waiting_after_flood = platform::keys_waiting();
    }
    if (frame == 100) platform::type_key(platform::key_escape);
  }
  void after_frame(long frame) override { last_frame = frame; }
  std::size_t waiting_after_flood = 0;
  long last_frame = 0;
};

TEST_F(RingFaults, AKeyboardFloodKeepsFifteenKeysAndTheProgramGoesOn) {
  platform::reset_machine();
  platform::HeadlessDisplay display;
  platform::install_display(&display);
  platform::set_standard_error_sink([](std::string_view) { return true; });
  FloodHost host;
  EXPECT_EQ(platform::run_program(ringdemo_program, host), 0);
  EXPECT_EQ(host.waiting_after_flood, platform::keyboard_buffer_capacity);
  EXPECT_EQ(host.last_frame, 99);  // one re-roll a frame for the 15 keys, then on to the Esc
  platform::install_display(nullptr);
}

}  // namespace
