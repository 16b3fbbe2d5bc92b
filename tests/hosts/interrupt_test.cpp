#include "mode13/hosts/shared/interrupt.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>

#include "mode13/hosts/headless/headless.hpp"
#include "mode13/pc/host/keyboard.hpp"
#include "mode13/pc/host/machine.hpp"
#include "mode13/pc/keyboard.hpp"
#include "shared/temp_dir_fixture.hpp"

namespace {

// A stand-in program that counts its frames, takes one key a frame, ends on
// Esc unless told to ignore it, and may raise a signal in a given frame.
struct Script {
  long raise_in_frame = 0;  // 0: never
  int signal = SIGTERM;
  bool raise_twice = false;  // again at once
  bool raise_later = false;  // again 0.3 s later
  bool hangs = false;        // stops in the frame it raises in, seeing no more frames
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
  if (frames_run == script.raise_in_frame) {
    std::raise(script.signal);
    if (script.raise_twice) std::raise(script.signal);  // as one sender's double delivery
    if (script.raise_later) {
      ::usleep(300'000);  // as a person sends a second one
      std::raise(script.signal);
    }
    while (script.hangs) ::pause();
  }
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
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, SIG_DFL);
  }
  void TearDown() override { pc::reset_machine(); }
};

TEST_F(Interrupt, EachSignalEndsTheProgramThroughEscAtTheNextFrame) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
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

TEST_F(Interrupt, ASignalDeliveredTwiceAtOnceCountsAsOne) {
  script = {.raise_in_frame = 5, .signal = SIGTERM, .raise_twice = true};
  EXPECT_EQ(hosts::run_headless(stand_in).status, 7);
  EXPECT_EQ(frames_run, 6);
}

TEST_F(Interrupt, ASignalIgnoredBeforeTheRunStaysIgnored) {
  std::signal(SIGINT, SIG_IGN);
  script = {.raise_in_frame = 5, .signal = SIGINT};
  hosts::HeadlessOptions options;
  options.frames = 20;
  EXPECT_EQ(hosts::run_headless(stand_in, options).status, 7);
  EXPECT_EQ(frames_run, 21);  // ended by the Esc after frame 20, not by the signal
  struct sigaction now {};
  sigaction(SIGINT, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_IGN);
}

// A host that asks for the end itself, as a closed window does.
class ClosingHost final : public pc::FrameHost {
 public:
  void before_frame(long frame) override {
    if (frame == 3) run_.request();
    stop_ = run_.before_frame();
  }
  bool stop_loop() override { return stop_; }

 private:
  hosts::InterruptedRun run_;
  bool stop_ = false;
};

TEST_F(Interrupt, AHostsOwnRequestIsKeptUpAsASignalIs) {
  script = {.fill_buffer_in_frame = 2};
  ClosingHost host;
  EXPECT_EQ(pc::run_program(stand_in, host), 7);
  // The Esc typed before frame 3 finds the buffer full; the one typed
  // before frame 4 is read after the 14 keys in front of it.
  EXPECT_EQ(frames_run, 4 + 14);
}

// A second signal while the first is pending, or the first alone when the
// host never sees it: the process ends at once by that signal, and the
// registered temporary file goes with it.
class ForcedEnd : public Interrupt {
 protected:
  void SetUp() override {
    Interrupt::SetUp();
    std::FILE* file = std::fopen(temporary_.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
  }
  void expect_ended_by(int signal) {
    EXPECT_EXIT(
        {
          hosts::remove_on_forced_end(temporary_.c_str());
          hosts::run_headless(stand_in);
        },
        ::testing::KilledBySignal(signal), "");
    EXPECT_FALSE(std::filesystem::exists(temporary_));
  }
  mode13_test::TempDir dir_{mode13_test::current_test_name()};
  std::string temporary_ = dir_.path("partial.png");
};

TEST_F(ForcedEnd, ASecondSignalEndsTheProcessAtOnce) {
  script = {.raise_in_frame = 3, .signal = SIGINT, .raise_later = true, .hangs = true};
  expect_ended_by(SIGINT);
}

TEST_F(ForcedEnd, AHostThatNeverSeesTheSignalIsEndedAfterTheDeadline) {
  script = {.raise_in_frame = 3, .signal = SIGTERM, .hangs = true};
  expect_ended_by(SIGTERM);
}

}  // namespace
