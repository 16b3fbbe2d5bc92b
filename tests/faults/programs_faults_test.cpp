// Every program under faults from outside, on the headless host: a signal
// to end it, and a flood of typed keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>

#include "mode13/hosts/headless/headless.hpp"
#include "mode13/hosts/shared/programs.hpp"
#include "mode13/pc/console.hpp"
#include "mode13/pc/host/display.hpp"
#include "mode13/pc/host/keyboard.hpp"
#include "mode13/pc/host/machine.hpp"
#include "mode13/pc/keyboard.hpp"
#include "mode13/pc/video.hpp"
#include "mode13/ringdemo/program.hpp"
#include "mode13/tools/builtin_programs.hpp"

namespace {

using Outcome = hosts::HeadlessRun::Outcome;

struct Case {
  std::string name;
  std::string error_output;  // what the program writes on an ordinary end
  long frames_after_flood;   // complete frames when a flood at frame 10 and Esc at 100 end it
  std::size_t keys_left;     // still waiting in the buffer then
};

const Case cases[] = {
    // One re-roll a frame for the 15 keys kept, then on to the Esc.
    {"ringdemo", std::string(ringdemo::credit_line), 99, 0},
    // Any key ends it, at the poll of the frame the flood came before.
    {"seascape", "", 9, pc::keyboard_buffer_capacity - 1},
    // Every waiting key is read in one frame, none of them a panel's.
    {"rastertour", "", 99, 0},
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// The program under test, wrapped so that its standard error is kept (the
// host resets the machine first) and a signal comes in its 50th frame.
const pc::Program* target = nullptr;
std::string error_output;
int signal_to_raise = SIGTERM;
long frames_run = 0;

std::optional<int> capturing_start() {
  error_output.clear();
  frames_run = 0;
  pc::set_standard_error_sink([](std::string_view text) {
    error_output += text;
    return true;
  });
  return target->start();
}

bool signalling_frame() {
  if (++frames_run == 50) std::raise(signal_to_raise);
  return target->frame();
}

int target_finish() { return target->finish(); }

const pc::Program signalled{"signalled", "", capturing_start, signalling_frame, target_finish};

const pc::Program& program_named(const std::string& name) {
  return *mode13::find_program(mode13::builtin_programs(), name);
}

class ProgramFaults : public ::testing::TestWithParam<Case> {
 protected:
  void TearDown() override { pc::reset_machine(); }
};

TEST_P(ProgramFaults, SigintAndSigtermEndTheProgramThroughItsOwnQuitPath) {
  target = &program_named(GetParam().name);
  for (const int signal : {SIGINT, SIGTERM}) {
    signal_to_raise = signal;
    const auto run = hosts::run_headless(signalled, {.clock = 0});
    EXPECT_EQ(run.outcome, Outcome::interrupted) << signal;
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(frames_run, 51);
    EXPECT_EQ(error_output, GetParam().error_output);
    EXPECT_EQ(pc::get_video_mode(), pc::mode_text_80x25);
    EXPECT_FALSE(pc::display_is_open());
  }
}

TEST_P(ProgramFaults, AKeyboardFloodKeepsFifteenKeysAndTheProgramGoesOnAsItWould) {
  hosts::HeadlessOptions options{.clock = 0};
  for (int i = 0; i < 600; ++i) {
    options.keys.push_back({10, pc::key_word(static_cast<std::uint8_t>(0x10 + i % 40),
                                             static_cast<std::uint8_t>('a' + i % 26))});
  }
  options.keys.push_back({100, pc::key_escape});
  const auto run = hosts::run_headless(program_named(GetParam().name), options);
  EXPECT_EQ(run.outcome, Outcome::completed);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.dropped_keys.size(), 600 - pc::keyboard_buffer_capacity);
  EXPECT_EQ(run.frames_completed, GetParam().frames_after_flood);
  EXPECT_EQ(pc::keys_waiting(), GetParam().keys_left);
  EXPECT_EQ(pc::get_video_mode(), pc::mode_text_80x25);
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, ProgramFaults, ::testing::ValuesIn(cases),
                         [](const auto& info) { return info.param.name; });

TEST(ProgramFaults, EveryProgramHasARowInTheTable) {
  for (const pc::Program* program : mode13::builtin_programs()) {
    EXPECT_TRUE(std::ranges::any_of(cases, [&](const Case& c) { return c.name == program->name; }))
        << program->name;
  }
}

}  // namespace
