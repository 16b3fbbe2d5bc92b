/*
 * Runs small made-up programs through run_shot and checks what it captures, which keys and mouse
 * states reach the program, and how the run ends. Each program is a set of plain functions for
 * start, frame and finish that record what they see in file-level variables, which the tests read
 * after the run. The start functions clear those records, so each test sees only its own run.
 * After the capture the program is sent Esc and goes on running frames until it quits or its loop
 * is stopped.
 */
#include "mode13/tools/shot.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "mode13/hosts/shared/arguments.hpp"
#include "mode13/hosts/shared/interrupt.hpp"
#include "mode13/pc/host/display.hpp"
#include "mode13/pc/keyboard.hpp"
#include "mode13/pc/mouse.hpp"
#include "mode13/pc/video.hpp"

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
// Kept at file level because the program functions take no arguments; it holds the latest run
// only.
Trace trace;

// A returned number ends the program during start-up with that status; nullopt lets the frames
// begin. The 200 in pixel 0 marks a screen on which no frame has run yet.
std::optional<int> start_traced() {
  trace = {};
  if (!pc::enter_mode13()) return 255;
  pc::video_memory()[0] = 200;
  pc::dac_set_register(7, 1, 2, 3);
  return std::nullopt;
}
bool frame_traced() {
  pc::video_memory()[0] = static_cast<std::uint8_t>(++trace.frames);
  // At most one key is taken, and only on even frames, so keys typed for frame 1 are still in the
  // buffer when that frame is over.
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

// The trace is cleared even though the start fails, so a finished flag left by an earlier test
// cannot be mistaken for this run's.
std::optional<int> start_failing() {
  trace = {};
  return 255;
}
bool frame_forever() { return ++trace.frames, true; }
int finish_never() { return trace.finished = true, 0; }
const pc::Program failing{"failing", "", start_failing, frame_forever, finish_never};
const pc::Program stubborn{"stubborn", "", start_traced, frame_forever, finish_never};

// Each i gives a different key word although the character is always 'a', so a change in the order
// of the keys shows.
std::uint16_t letter(int i) { return pc::key_word(static_cast<std::uint8_t>(0x10 + i), 'a'); }

TEST(Shot, CapturesTheScreenAfterExactlyNFrames) {
  // With 0 the capture comes straight after start-up, so pixel 0 still holds 200.
  for (const long frames : {0L, 1L, 5L}) {
    const ShotResult result = mode13::run_shot(traced, ShotPlan{frames, std::nullopt, {}});
    ASSERT_EQ(result.outcome, Outcome::completed);
    ASSERT_TRUE(result.capture.has_value());
    EXPECT_EQ(result.capture->pixels[0], frames == 0 ? 200 : frames);
    EXPECT_EQ(result.capture->dac[7], (pc::DacEntry{1, 2, 3}));
    // Frames run after the capture to reach Esc are not counted: for a shot of 1, the program
    // reads Esc in its frame 2.
    EXPECT_EQ(result.frames_completed, frames);
    // Then ended through its own quit path, with its own status.
    EXPECT_TRUE(trace.finished);
    EXPECT_EQ(trace.keys_read.back(), pc::key_escape);
    EXPECT_EQ(result.status, 7);
    EXPECT_EQ(pc::installed_display(), nullptr);
  }
}

// Frame 1 gets 16 keys and reads none, so the last one, "15", finds the buffer full. The shot is
// taken after frame 1, so the key planned for frame 2 is never typed.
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
  // The letters are read on frames 2, 4 and so on to 30, which leaves Esc for frame 32.
  EXPECT_EQ(trace.keys_read[15], pc::key_escape);
}

TEST(Shot, AProgramEndingInStartUpIsReported) {
  const ShotResult result = mode13::run_shot(failing, ShotPlan{10, std::nullopt, {}});
  EXPECT_EQ(result.outcome, Outcome::ended_during_start);
  EXPECT_EQ(result.status, 255);
  EXPECT_FALSE(result.capture.has_value());
  // finish is not called for a program that ended in its start.
  EXPECT_FALSE(trace.finished);
}

TEST(Shot, AProgramIgnoringEscHasItsLoopStoppedAndStillFinishes) {
  const ShotResult result = mode13::run_shot(stubborn, ShotPlan{3, std::nullopt, {}});
  EXPECT_EQ(result.outcome, Outcome::did_not_quit);
  // Three frames up to the capture, then the full grace period, since this program never reads a
  // key.
  EXPECT_EQ(trace.frames, 3 + hosts::quit_grace_frames);
  EXPECT_TRUE(trace.finished);
  EXPECT_EQ(pc::installed_display(), nullptr);
}

// A program that notes, frame by frame, whether A is held and what the
// mouse driver says, and ends on Esc.
struct Sensed {
  bool a_held = false;
  std::uint16_t buttons = 0, x = 0, y = 0;
  bool operator==(const Sensed&) const = default;
};
bool mouse_found = false;
std::vector<Sensed> sensed;

std::optional<int> start_sensing() {
  sensed.clear();
  pc::MouseRegisters r;
  // The request and the reply share ax: the value differs from the request only if a driver
  // answers, and that is how the program learns of a mouse.
  r.ax = pc::mouse_reset;
  pc::mouse_interrupt(r);
  mouse_found = r.ax == pc::mouse_driver_present;
  return std::nullopt;
}
bool frame_sensing() {
  pc::MouseRegisters r;
  r.ax = pc::mouse_get_status;
  pc::mouse_interrupt(r);
  // Noted before the keys are read, so the frame that meets Esc leaves a record too.
  sensed.push_back({pc::key_held(0x1E), r.bx, r.cx, r.dx});
  while (pc::key_waiting()) {
    if (pc::read_key() == pc::key_escape) return false;
  }
  return true;
}
const pc::Program sensing{"sensing", "", start_sensing, frame_sensing, [] { return 0; }};

hosts::PlannedMouse planned_mouse(const char* text) {
  // The parsed value is used unchecked, so the text passed in must be well formed.
  return *mode13::parse_mouse_state(text).value;
}

TEST(Shot, PlannedKeysAreHeldForTheirFrameAndPlannedMouseStatesHoldUntilTheNext) {
  ShotPlan plan{4, std::nullopt, {}};
  plan.keys = {*mode13::parse_key_press("2:a").value};
  // Of frame 2's two states the program sees the last; default driver
  // ranges, 0..639 across and 0..199 down.
  plan.mouse = {planned_mouse("2:100,50:left"), planned_mouse("4:0,0"),
                planned_mouse("2:319,199:left+middle")};
  const ShotResult result = mode13::run_shot(sensing, plan);
  ASSERT_EQ(result.outcome, Outcome::completed);
  EXPECT_TRUE(mouse_found);
  const std::vector<Sensed> expected{
      {false, 0, 320, 100},  // the driver's middle until the first state
      {true, pc::mouse_left | pc::mouse_middle, 639, 199},
      {false, pc::mouse_left | pc::mouse_middle, 639, 199},
      {false, 0, 0, 0},
  };
  // The program runs on after the capture to read Esc, so there may be more than four records;
  // only the first four are compared, and this check keeps begin() + 4 within the vector.
  ASSERT_GE(sensed.size(), expected.size());
  EXPECT_EQ(std::vector<Sensed>(sensed.begin(), sensed.begin() + 4), expected);
}

TEST(Shot, WithNoPlannedMouseStatesThereIsNoMouse) {
  const ShotResult result = mode13::run_shot(sensing, ShotPlan{1, std::nullopt, {}});
  ASSERT_EQ(result.outcome, Outcome::completed);
  EXPECT_FALSE(mouse_found);
}

}  // namespace
