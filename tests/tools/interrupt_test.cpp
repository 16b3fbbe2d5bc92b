// SIGINT or SIGTERM during a headless run of the tool: the program is ended
// through its own quit path and no output file is left, whole or partial.
#include <gtest/gtest.h>

#include <csignal>

#include "mode13/hosts/headless/headless.hpp"
#include "mode13/ringdemo/program.hpp"
#include "mode13/tools/record.hpp"
#include "shared/temp_dir_fixture.hpp"

namespace {

using Outcome = hosts::HeadlessRun::Outcome;
using InterruptedRun = mode13_test::TempDirTest;

TEST_F(InterruptedRun, ASignalStopsTheFramesAndEscEndsTheProgram) {
  for (const int signal : {SIGINT, SIGTERM}) {
    const auto observe = [signal](long frame) {
      if (frame == 5) std::raise(signal);
      return true;
    };
    const auto result =
        hosts::run_headless(ringdemo::program(), {.frames = 100, .clock = 0, .observe = observe});
    EXPECT_EQ(result.outcome, Outcome::interrupted) << signal;
    EXPECT_EQ(result.frames_completed, 5);
    EXPECT_EQ(result.status, 0);  // ringdemo's own end, credit line and all
  }
}

TEST_F(InterruptedRun, AnInterruptedRecordingLeavesNoFile) {
  const auto progress = [](long done, long) {
    if (done == 10) std::raise(SIGINT);
  };
  mode13::RecordPlan plan;
  plan.frames = 100;
  plan.clock = 0;
  const auto result = mode13::record_gif(ringdemo::program(), plan, path("r.gif"), progress);
  EXPECT_EQ(result.outcome, Outcome::interrupted);
  EXPECT_TRUE(files().empty());
}

}  // namespace
