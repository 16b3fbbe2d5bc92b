// ringdemo under faults from outside: a signal to end it, a keyboard flood.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "hosts/headless/headless.hpp"
#include "hosts/headless/headless_display.hpp"
#include "pc/console.hpp"
#include "pc/host/display.hpp"
#include "pc/host/keyboard.hpp"
#include "pc/host/machine.hpp"
#include "pc/keyboard.hpp"
#include "pc/video.hpp"
#include "ringdemo/program.hpp"

namespace {

const pc::Program& ringdemo_program = ringdemo::program();

std::string error_output;
int signal_to_raise = SIGTERM;
long frames_run = 0;

// ringdemo with its standard error captured (the headless host resets the
// machine first) and a signal raised in its 50th frame.
std::optional<int> capturing_start() {
  error_output.clear();
  frames_run = 0;
  pc::set_standard_error_sink([](std::string_view text) {
    error_output += text;
    return true;
  });
  return ringdemo_program.start();
}

bool signalling_frame() {
  if (++frames_run == 50) std::raise(signal_to_raise);
  return ringdemo_program.frame();
}

const pc::Program signalled_ringdemo{"ringdemo", "", capturing_start, signalling_frame,
                                     ringdemo_program.finish};

class RingFaults : public ::testing::Test {
 protected:
  void TearDown() override { pc::reset_machine(); }
};

TEST_F(RingFaults, SigintAndSigtermEndTheRunThroughEscWithTheCreditLine) {
  for (const int signal : {SIGINT, SIGTERM}) {
    signal_to_raise = signal;
    EXPECT_EQ(hosts::run_headless(signalled_ringdemo, {.clock = 0}), 0) << signal;
    EXPECT_EQ(frames_run, 51);
    EXPECT_EQ(error_output, ringdemo::credit_line);
    EXPECT_EQ(pc::get_video_mode(), pc::mode_text_80x25);
    EXPECT_FALSE(pc::display_is_open());
  }
}

// Hundreds of keys in one frame, then Esc once the program has read them.
class FloodHost final : public pc::FrameHost {
 public:
  void before_frame(long frame) override {
    if (frame == 10) {
      for (int i = 0; i < 600; ++i) {
        pc::type_key(pc::key_word(static_cast<std::uint8_t>(0x10 + i % 40),
                                  static_cast<std::uint8_t>('a' + i % 26)));
      }
      waiting_after_flood = pc::keys_waiting();
    }
    if (frame == 100) pc::type_key(pc::key_escape);
  }
  void after_frame(long frame) override { last_frame = frame; }
  std::size_t waiting_after_flood = 0;
  long last_frame = 0;
};

TEST_F(RingFaults, AKeyboardFloodKeepsFifteenKeysAndTheProgramGoesOn) {
  pc::reset_machine();
  hosts::HeadlessDisplay display;
  pc::install_display(&display);
  pc::set_standard_error_sink([](std::string_view) { return true; });
  FloodHost host;
  EXPECT_EQ(pc::run_program(ringdemo_program, host), 0);
  EXPECT_EQ(host.waiting_after_flood, pc::keyboard_buffer_capacity);
  EXPECT_EQ(host.last_frame, 99);  // one re-roll a frame for the 15 keys, then on to the Esc
  pc::install_display(nullptr);
}

}  // namespace
