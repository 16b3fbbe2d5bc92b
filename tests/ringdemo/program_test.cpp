/*
 * Drives the ring demo through its start, frame and finish hooks on a simulated machine and checks
 * what reaches video memory, the palette, the text mode and standard error. The fixture boots that
 * machine, and the tests then queue keys and step frames by hand, so the effect of a single frame
 * can be seen alone. start must have returned nullopt before frames are run; a number from it is
 * an exit status. The generator and ring table are global and outlive a run, which is why one test
 * runs the program twice in one process.
 */
#include "mode13/ringdemo/program.hpp"

#include <gtest/gtest.h>

#include <string>

#include "mode13/hosts/headless/headless_display.hpp"
#include "mode13/pc/clock.hpp"
#include "mode13/pc/console.hpp"
#include "mode13/pc/host/display.hpp"
#include "mode13/pc/host/keyboard.hpp"
#include "mode13/pc/host/machine.hpp"
#include "mode13/pc/keyboard.hpp"
#include "mode13/pc/video.hpp"
#include "mode13/ringdemo/rings.hpp"

namespace {

const pc::Program& ringdemo_program = ringdemo::program();

// A freshly booted machine with a headless display and captured standard error.
class RingProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::reset_machine();
    pc::install_display(&display_);
    pc::set_fixed_clock(0);
    pc::set_standard_error_sink([this](std::string_view text) {
      error_output_ += text;
      return stderr_writable_;
    });
  }
  void TearDown() override { pc::reset_machine(); }

  int count_nonzero() const {
    int n = 0;
    for (auto p : pc::video_memory()) n += p != 0;
    return n;
  }

  // The machine is handed the address of this member. TearDown resets the machine while the
  // display still exists, because fixture members are destroyed after it.
  hosts::HeadlessDisplay display_;
  std::string error_output_;
  bool stderr_writable_ = true;
};

TEST_F(RingProgram, WithoutADisplaySaysVgaRequiredAndLeavesTheModeAlone) {
  hosts::HeadlessDisplay none(false);
  pc::install_display(&none);
  // A nonzero seed makes the reset visible: the state would not read 0 below if start had left the
  // generator alone.
  ringdemo::ring_srand(1234);
  EXPECT_EQ(ringdemo_program.start(), 255);
  EXPECT_EQ(error_output_, "VGA Required!\n");
  EXPECT_EQ(pc::get_video_mode(), pc::mode_text_80x25);
  EXPECT_EQ(pc::text_rows(), 25);
  EXPECT_EQ(ringdemo::ring_rand_state(), 0u);  // reset, then never used
}

TEST_F(RingProgram, FirstFrameDrawsSixteenCentrePixels) {
  ASSERT_EQ(ringdemo_program.start(), std::nullopt);
  EXPECT_EQ(count_nonzero(), 0);
  ASSERT_TRUE(ringdemo_program.frame());
  int drawn = 0;
  for (const auto& ring : ringdemo::ring_table) {
    // The stored colour is one byte, so a base of 240 with a maximum radius of 16 gives 256 and
    // wraps to 0. Such a centre cannot be told from the blank frame, so it is left out of the
    // expected count.
    const auto colour = static_cast<std::uint8_t>(ring.color_base + ring.max_radius);
    EXPECT_EQ(pc::video_memory()[ring.center_y * 320 + ring.center_x], colour);
    EXPECT_EQ(ring.radius, 1);
    drawn += colour != 0;
  }
  EXPECT_EQ(count_nonzero(), drawn);
}

TEST_F(RingProgram, EscEndsBeforeDrawingAndTheCreditFollowsTheRestore) {
  ASSERT_EQ(ringdemo_program.start(), std::nullopt);
  ASSERT_TRUE(ringdemo_program.frame());
  const pc::FrameBuffer before = pc::video_memory();
  pc::type_key(pc::key_word(pc::scan_escape, 0x55));  // scan code 1 decides
  EXPECT_FALSE(ringdemo_program.frame());
  EXPECT_EQ(pc::video_memory(), before);
  EXPECT_EQ(ringdemo_program.finish(), 0);
  EXPECT_EQ(pc::get_video_mode(), pc::mode_text_80x25);
  EXPECT_EQ(pc::text_rows(), 25);
  EXPECT_EQ(error_output_, ringdemo::credit_line);
}

TEST_F(RingProgram, CreditNotWrittenInFullGives255) {
  ASSERT_EQ(ringdemo_program.start(), std::nullopt);
  stderr_writable_ = false;
  EXPECT_EQ(ringdemo_program.finish(), 255);
  EXPECT_EQ(pc::get_video_mode(), pc::mode_text_80x25);
}

TEST_F(RingProgram, EachOtherKeyRerollsThePaletteInItsOwnFrame) {
  ASSERT_EQ(ringdemo_program.start(), std::nullopt);
  const pc::DacPalette first = pc::dac();
  pc::type_key(pc::key_word(0x39, ' '));
  pc::type_key(0);  // a key word of 0 is still a key
  pc::type_key(pc::key_word(0x1E, 'a'));
  pc::DacPalette last = first;
  for (int frame = 0; frame < 3; ++frame) {
    ASSERT_TRUE(ringdemo_program.frame());
    EXPECT_NE(pc::dac(), last) << "frame " << frame;
    last = pc::dac();
    // The counts run 2, 1, 0: a frame takes one key, so three quick keys give three palettes
    // rather than one.
    EXPECT_EQ(pc::keys_waiting(), static_cast<std::size_t>(2 - frame));
  }
  ASSERT_TRUE(ringdemo_program.frame());
  EXPECT_EQ(pc::dac(), last);
}

TEST_F(RingProgram, AFullBufferKeepsFifteenKeysAndTheProgramTakesOneAFrame) {
  ASSERT_EQ(ringdemo_program.start(), std::nullopt);
  int accepted = 0;
  for (int i = 0; i < 40; ++i) accepted += pc::type_key(pc::key_word(0x39, ' '));
  EXPECT_EQ(accepted, 15);
  for (int frame = 0; frame < 15; ++frame) ASSERT_TRUE(ringdemo_program.frame());
  EXPECT_EQ(pc::keys_waiting(), 0u);
}

TEST_F(RingProgram, TheScreenFillsWithDiscs) {
  ASSERT_EQ(ringdemo_program.start(), std::nullopt);
  for (int frame = 0; frame < 300; ++frame) ASSERT_TRUE(ringdemo_program.frame());
  EXPECT_GT(count_nonzero(), 64000 / 2);
}

TEST_F(RingProgram, RunsTheSameWayEveryTimeInOneProcess) {
  auto run = [] {
    EXPECT_EQ(ringdemo_program.start(), std::nullopt);
    for (int frame = 0; frame < 50; ++frame) ringdemo_program.frame();
    return pc::video_memory();
  };
  const pc::FrameBuffer first = run();
  // Repeats the display and clock steps of SetUp, so that the second run begins under the same
  // conditions as the first.
  pc::reset_machine();
  pc::install_display(&display_);
  pc::set_fixed_clock(0);
  EXPECT_EQ(run(), first);
}

}  // namespace
