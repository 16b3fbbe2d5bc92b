#include "mode13/pc/program.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mode13/pc/host/machine.hpp"

namespace {

// What the stand-in program and its host did, in order.
std::string events;
// The stand-in ends its start with this status when set, and its loop after
// this many frames.
std::optional<int> start_status;
long frames_to_run = 0;
long frames_run = 0;

std::optional<int> start() {
  events += "start ";
  frames_run = 0;
  return start_status;
}
bool frame() {
  events += "frame ";
  return ++frames_run < frames_to_run;
}
int finish() {
  events += "finish ";
  return 9;
}
constexpr pc::Program stand_in{"stand-in", "", start, frame, finish};

struct LoggingHost final : pc::FrameHost {
  explicit LoggingHost(long stop_before = 0) : stop_before_(stop_before) {}
  void before_frame(long frame) override {
    events += "before" + std::to_string(frame) + " ";
    frame_ = frame;
  }
  bool stop_loop() override { return frame_ == stop_before_; }
  void after_frame(long frame) override { events += "after" + std::to_string(frame) + " "; }

 private:
  long stop_before_;  // 0: never
  long frame_ = 0;
};

struct Case {
  const char* name;
  std::optional<int> start_status;
  long frames;
  long host_stops_before;
  const char* events;
  long completed;
  int status;
};

TEST(ProgramRun, StepsAsTheLoopRunsAndEndsOnce) {
  const Case cases[] = {
      {"ends in its third frame", std::nullopt, 3, 0,
       "start before1 frame after1 before2 frame after2 before3 frame finish ", 2, 9},
      {"ends during start-up", 4, 3, 0, "start ", 0, 4},
      {"stopped by the host", std::nullopt, 100, 2, "start before1 frame after1 before2 finish ", 1,
       9},
  };
  for (const Case& c : cases) {
    events.clear();
    start_status = c.start_status;
    frames_to_run = c.frames;
    LoggingHost host(c.host_stops_before);
    pc::ProgramRun run(stand_in, host);
    EXPECT_FALSE(run.step()) << c.name << ": a step before the start runs nothing";
    EXPECT_EQ(run.start(), !c.start_status) << c.name;
    EXPECT_EQ(run.start(), !c.start_status) << c.name << ": again, without a second start";
    while (run.step()) {
    }
    EXPECT_FALSE(run.step()) << c.name << ": the run has ended";
    EXPECT_EQ(events, c.events) << c.name;
    EXPECT_EQ(run.frames(), c.completed) << c.name;
    EXPECT_EQ(run.status(), c.status) << c.name;
  }
}

TEST(ProgramRun, RunProgramIsTheSameLoop) {
  events.clear();
  start_status.reset();
  frames_to_run = 2;
  LoggingHost host;
  EXPECT_EQ(pc::run_program(stand_in, host), 9);
  EXPECT_EQ(events, "start before1 frame after1 before2 frame finish ");
}

// What the counter read in start and in each frame of the counting program.
std::vector<std::uint32_t> counts_seen;
constexpr pc::Program counting{"counting", "",
                               [] {
                                 counts_seen = {pc::frame_count()};
                                 return std::optional<int>{};
                               },
                               [] {
                                 counts_seen.push_back(pc::frame_count());
                                 return counts_seen.size() < 4;
                               },
                               [] { return 0; }};

TEST(FrameCount, CountsTheFramesCompletedSinceTheMachineWasReset) {
  pc::reset_machine();
  LoggingHost host;
  pc::ProgramRun run(counting, host);
  ASSERT_TRUE(run.start());
  while (run.step()) {
  }
  // Start and the first frame read 0; the frame that ends the loop is not
  // complete, so it is not counted.
  EXPECT_EQ(counts_seen, (std::vector<std::uint32_t>{0, 0, 1, 2}));
  EXPECT_EQ(pc::frame_count(), 2U);
  EXPECT_EQ(pc::frame_count(), static_cast<std::uint32_t>(run.frames()));

  // A host that stops the loop runs no frame, and counts none.
  LoggingHost stopping(1);
  pc::ProgramRun stopped(counting, stopping);
  ASSERT_TRUE(stopped.start());
  EXPECT_FALSE(stopped.step());
  EXPECT_EQ(pc::frame_count(), 2U);

  pc::reset_machine();
  EXPECT_EQ(pc::frame_count(), 0U);
}

}  // namespace
