#include "hosts/shared/interrupt.hpp"

#include <gtest/gtest.h>

#include <csignal>

#include "hosts/headless/headless.hpp"
#include "pc/host/keyboard.hpp"
#include "pc/host/machine.hpp"
#include "pc/keyboard.hpp"

namespace {

// A stand-in program that counts its frames, takes one key a frame, ends on
// Esc unless told to ignore it, and may raise a signal in a given frame.
struct Script {
  long raise_in_frame = 0;  // 0: never
  int signal = SIGTERM;
  bool ignores_keys = false;
  int fill_buffer_in_frame = 0;  // fills the buffer there after its read
};
Script script;
long frames_run = 0;
bool finished = false;

std::optional<int> start() {
  frames_run = 0;
  finished = false;
  return std::nullopt;
}

bool frame() {
  ++frames_run;
  if (frames_run == script.raise_in_frame) std::raise(script.signal);
  const std::uint16_t key = pc::read_key();
  if (frames_run == script.fill_buffer_in_frame) {
    while (pc::type_key(pc::key_word(0x1E, 'a'))) {
    }
  }
  return script.ignores_keys || (key >> 8) != pc::scan_escape;
}

int finish() {
  finished = true;
  return 7;
}

const pc::Program stand_in{"stand-in", "", start, frame, finish};

class Interrupt : public ::testing::Test {
 protected:
  void SetUp() override {
    script = {};
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
  }
  void TearDown() override { pc::reset_machine(); }
};

TEST_F(Interrupt, EitherSignalEndsTheProgramThroughEscAtTheNextFrame) {
  for (const int signal : {SIGINT, SIGTERM}) {
    script = {.raise_in_frame = 5, .signal = signal};
    EXPECT_EQ(hosts::run_headless(stand_in).status, 7) << signal;
    EXPECT_EQ(frames_run, 6) << signal;
    EXPECT_TRUE(finished);
    EXPECT_TRUE(hosts::interrupt_requested());
  }
}

TEST_F(Interrupt, EscIsTypedAgainUntilAFullBufferHasRoomForIt) {
  script = {.raise_in_frame = 3, .fill_buffer_in_frame = 3};
  EXPECT_EQ(hosts::run_headless(stand_in).status, 7);
  // The Esc typed before frame 4 is dropped; frame 4 makes room, the Esc
  // typed before frame 5 is taken, and read after the 14 keys before it.
  EXPECT_EQ(frames_run, 5 + 14);
}

TEST_F(Interrupt, AProgramThatDoesNotEndHasItsLoopStoppedAndStillFinishes) {
  script = {.raise_in_frame = 10, .ignores_keys = true};
  EXPECT_EQ(hosts::run_headless(stand_in).status, 7);
  EXPECT_EQ(frames_run, 10 + hosts::quit_grace_frames);
  EXPECT_TRUE(finished);
}

TEST_F(Interrupt, TheHandlersFoundBeforeComeBackAfterTheRun) {
  static volatile std::sig_atomic_t own_handler_ran = 0;
  std::signal(SIGTERM, [](int) { own_handler_ran = 1; });
  script = {.raise_in_frame = 2};
  hosts::run_headless(stand_in).status;
  std::raise(SIGTERM);
  EXPECT_EQ(own_handler_ran, 1);
  struct sigaction now {};
  sigaction(SIGINT, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST_F(Interrupt, ANewRunStartsWithNoEndAskedFor) {
  hosts::request_interrupt();
  script = {.raise_in_frame = 20};
  hosts::run_headless(stand_in).status;
  EXPECT_EQ(frames_run, 21);
}

}  // namespace
