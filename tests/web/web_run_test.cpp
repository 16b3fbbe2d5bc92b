/*
 * Runs the built-in programs through WebRun without a browser: a headless display takes the
 * screens, and a counting host stands in for the page. Options come from parse_web_options, as
 * text parameters, and the tests then call start once and run_frames in batches, reading the
 * outcome from report. The last test gives the parser parameters it must refuse.
 */
#include "mode13/hosts/web/web_run.hpp"
#include "mode13/tools/builtin_programs.hpp"

#include <gtest/gtest.h>

#include "mode13/hosts/headless/headless_display.hpp"
#include "mode13/hosts/shared/keymap.hpp"
#include "mode13/hosts/shared/programs.hpp"
#include "mode13/hosts/web/web_options.hpp"
#include "mode13/pc/video.hpp"
#include "mode13/ringdemo/program.hpp"

namespace {

using hosts::RunState;

// Counts calls only, which shows how often WebRun turns to its host.
struct CountingHost final : hosts::WebFrameHost {
  void before_frame(long) override { ++before; }
  void present() override { ++presents; }
  int before = 0;
  int presents = 0;
};

// For parameters that must be good: a problem is reported as a test failure. Without frames no
// limit is passed on.
hosts::WebRunOptions parsed(const std::string& program, std::vector<std::string> keys,
                            const char* frames = nullptr) {
  const auto p =
      hosts::parse_web_options(mode13::builtin_programs(), program, "2024-12-25T13:45:00",
                               frames ? std::optional<std::string>(frames) : std::nullopt, keys);
  EXPECT_FALSE(p.problem) << *p.problem;
  return p.options;
}

// Batches of 7 against a plan of 10 run 7, 3 and 0 frames. The empty batch must not present, which
// leaves one present from start and two from the batches.
TEST(WebRun, StopsAfterThePlannedFramesWhateverTheBatches) {
  hosts::HeadlessDisplay display;
  CountingHost host;
  hosts::WebRun run(*mode13::builtin_programs().front(), parsed("ringdemo", {}, "10"), display,
                    host);
  run.start();
  EXPECT_EQ(host.presents, 1);  // the screen right after start-up
  run.run_frames(7);
  run.run_frames(7);
  run.run_frames(7);
  EXPECT_EQ(run.report().state, RunState::stopped);
  EXPECT_EQ(run.report().frames, 10);
  EXPECT_EQ(host.before, 10);
  EXPECT_EQ(host.presents, 3);  // once per batch that ran
}

// Escape is set for frame 6, so five frames are complete when the program ends, though the batch
// asked for 100.
TEST(WebRun, TheEndKeepsStatusAndStandardError) {
  hosts::HeadlessDisplay display;
  CountingHost host;
  hosts::WebRun run(ringdemo::program(), parsed("ringdemo", {"4:space", "6:esc"}), display, host);
  run.start();
  run.run_frames(100);
  EXPECT_EQ(run.report().state, RunState::ended);
  EXPECT_EQ(run.report().frames, 5);
  EXPECT_EQ(run.report().status, 0);
  EXPECT_EQ(run.report().standard_error, ringdemo::credit_line);
  EXPECT_FALSE(pc::display_is_open());
  // A batch after the end must change nothing.
  run.run_frames(5);
  EXPECT_EQ(run.report().frames, 5);
}

// Runs each program twice with the same clock and no keys. Display and host stay while the run is
// new each round, so anything left over from the first that reaches the picture shows as a
// difference.
TEST(WebRun, EachRunStartsFromAFreshMachine) {
  for (const auto* program : mode13::builtin_programs()) {
    hosts::HeadlessDisplay display;
    CountingHost host;
    // Holds its own copy of the first round's screen, since the second round draws into the same
    // video memory.
    pc::FrameBuffer first{};
    for (int round = 0; round < 2; ++round) {
      hosts::WebRun run(*program, parsed(std::string(program->name), {}, "30"), display, host);
      run.start();
      run.run_frames(30);
      ASSERT_EQ(run.report().state, RunState::stopped) << program->name;
      if (round == 0)
        first = pc::video_memory();
      else
        EXPECT_EQ(pc::video_memory(), first) << program->name;
    }
  }
}

// Each row has one bad parameter and leaves the rest valid or absent, so a refusal can only be due
// to that one.
TEST(WebOptions, ParametersThatCannotRun) {
  const struct {
    std::string program;
    std::optional<std::string> clock, frames;
    std::vector<std::string> keys;
  } cases[] = {
      {"nosuch", {}, {}, {}},
      {"ringdemo", "yesterday", {}, {}},
      {"ringdemo", {}, "-1", {}},
      {"ringdemo", {}, "ten", {}},
      {"ringdemo", {}, "99999999999", {}},
      {"ringdemo", {}, {}, {"space"}},
      {"ringdemo", {}, {}, {"0:space"}},
      {"ringdemo", {}, {}, {"3:nokey"}},
  };
  for (const auto& c : cases) {
    const auto p =
        hosts::parse_web_options(mode13::builtin_programs(), c.program, c.clock, c.frames, c.keys);
    EXPECT_TRUE(p.problem) << c.program << " " << c.clock.value_or("") << " "
                           << c.frames.value_or("");
  }
  const auto good = hosts::parse_web_options(mode13::builtin_programs(), "seascape",
                                             "1970-01-01T00:01:00", "0", {"2:alt+x"});
  ASSERT_FALSE(good.problem);
  EXPECT_EQ(good.program->name, "seascape");
  // One minute after the start of 1970 is 60, so the clock is in seconds and no time zone is
  // applied.
  EXPECT_EQ(good.options.clock, 60);
  // 0 is a valid number of frames, although frame 0 is refused for a key above.
  EXPECT_EQ(good.options.stop_after_frames, 0);
  ASSERT_EQ(good.options.keys.size(), 1u);
  EXPECT_EQ(good.options.keys[0].key_word, hosts::key_word_from_name("alt+x"));
}

}  // namespace
