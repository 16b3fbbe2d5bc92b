#include "tools/shot.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "hosts/shared/interrupt.hpp"
#include "pc/host/display.hpp"
#include "pc/keyboard.hpp"
#include "pc/video.hpp"

namespace {

using hosts::PlannedKey;
using mode13::ShotPlan;
using mode13::ShotResult;
using Outcome = ShotResult::Outcome;

// A small program that leaves traces: the frame count in pixel 0, and the
// keys it read, one every other frame, so the keyboard buffer can fill up.
struct Trace {
  long frames = 0;
  std::vector<std::uint16_t> keys_read;
  bool finished = false;
};
Trace trace;

std::optional<int> start_traced() {
  trace = {};
  if (!pc::enter_mode13()) return 255;
  pc::video_memory()[0] = 200;
  pc::dac_set_register(7, 1, 2, 3);
  return std::nullopt;
}
bool frame_traced() {
  pc::video_memory()[0] = static_cast<std::uint8_t>(++trace.frames);
  if (trace.frames % 2 == 0 && pc::key_waiting()) {
    trace.keys_read.push_back(pc::read_key());
    if (trace.keys_read.back() == pc::key_escape) return false;
  }
  return true;
}
int finish_traced() {
  trace.finished = true;
  return 7;
}
const pc::Program traced{"traced", "", start_traced, frame_traced, finish_traced};

std::optional<int> start_failing() {
  trace = {};
  return 255;
}
bool frame_forever() { return ++trace.frames, true; }
int finish_never() { return trace.finished = true, 0; }
const pc::Program failing{"failing", "", start_failing, frame_forever, finish_never};
const pc::Program stubborn{"stubborn", "", start_traced, frame_forever, finish_never};

std::uint16_t letter(int i) { return pc::key_word(static_cast<std::uint8_t>(0x10 + i), 'a'); }

TEST(Shot, CapturesTheScreenAfterExactlyNFrames) {
  for (const long frames : {0L, 1L, 5L}) {
    const ShotResult result = mode13::run_shot(traced, ShotPlan{frames, std::nullopt, {}});
    ASSERT_EQ(result.outcome, Outcome::completed);
    ASSERT_TRUE(result.capture.has_value());
    EXPECT_EQ(result.capture->pixels[0], frames == 0 ? 200 : frames);
    EXPECT_EQ(result.capture->dac[7], (pc::DacEntry{1, 2, 3}));
    EXPECT_EQ(result.frames_completed, frames);
    // Then ended through its own quit path, with its own status.
    EXPECT_TRUE(trace.finished);
    EXPECT_EQ(trace.keys_read.back(), pc::key_escape);
    EXPECT_EQ(result.status, 7);
    EXPECT_EQ(pc::installed_display(), nullptr);
  }
}

TEST(Shot, KeysKeepTheirOrderAndAFullBufferDropsAndRetypesEsc) {
  ShotPlan plan{1, std::nullopt, {}};
  for (int i = 0; i < 16; ++i) plan.keys.push_back(PlannedKey{1, letter(i), std::to_string(i)});
  plan.keys.push_back(PlannedKey{2, letter(20), "late"});
  const ShotResult result = mode13::run_shot(traced, plan);

  ASSERT_EQ(result.outcome, Outcome::completed);
  ASSERT_EQ(result.dropped_keys.size(), 1u);  // the buffer holds 15
  EXPECT_EQ(result.dropped_keys[0].text, "15");
  ASSERT_EQ(result.unused_keys.size(), 1u);
  EXPECT_EQ(result.unused_keys[0].text, "late");
  // The buffer was still full when Esc was first typed; it went in later.
  ASSERT_EQ(trace.keys_read.size(), 16u);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(trace.keys_read[i], letter(i)) << i;
  EXPECT_EQ(trace.keys_read[15], pc::key_escape);
}

TEST(Shot, AProgramEndingInStartUpIsReported) {
  const ShotResult result = mode13::run_shot(failing, ShotPlan{10, std::nullopt, {}});
  EXPECT_EQ(result.outcome, Outcome::ended_during_start);
  EXPECT_EQ(result.status, 255);
  EXPECT_FALSE(result.capture.has_value());
  EXPECT_FALSE(trace.finished);
}

TEST(Shot, AProgramIgnoringEscHasItsLoopStoppedAndStillFinishes) {
  const ShotResult result = mode13::run_shot(stubborn, ShotPlan{3, std::nullopt, {}});
  EXPECT_EQ(result.outcome, Outcome::did_not_quit);
  EXPECT_EQ(trace.frames, 3 + hosts::quit_grace_frames);
  EXPECT_TRUE(trace.finished);
  EXPECT_EQ(pc::installed_display(), nullptr);
}

}  // namespace
