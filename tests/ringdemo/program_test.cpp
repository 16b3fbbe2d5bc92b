#include "ringdemo/program.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/clock.hpp"
#include "platform/console.hpp"
#include "platform/display.hpp"
#include "platform/keyboard.hpp"
#include "platform/machine.hpp"
#include "platform/video.hpp"
#include "ringdemo/rings.hpp"

namespace {

const platform::Program& ringdemo_program = ringdemo::program();

// A freshly booted machine with a headless display and captured standard error.
class RingProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::reset_machine();
    platform::install_display(&display_);
    platform::set_fixed_clock(0);
    platform::set_standard_error_sink([this](std::string_view text) {
      error_output_ += text;
      return stderr_writable_;
    });
  }
  void TearDown() override { platform::reset_machine(); }

  int count_nonzero() const {
    int n = 0;
    for (auto p : platform::video_memory()) n += p != 0;
    return n;
  }

  platform::HeadlessDisplay display_;
  std::string error_output_;
  bool stderr_writable_ = true;
};

TEST_F(RingProgram, WithoutADisplaySaysVgaRequiredAndLeavesTheModeAlone) {
  platform::HeadlessDisplay none(false);
  platform::install_display(&none);
  ringdemo::ring_srand(1234);
  EXPECT_EQ(ringdemo_program.start(), 255);
  EXPECT_EQ(error_output_, "VGA Required!\n");
  EXPECT_EQ(platform::get_video_mode(), platform::mode_text_80x25);
  EXPECT_EQ(platform::text_rows(), 25);
  EXPECT_EQ(ringdemo::ring_rand_state(), 0u);  // reset, then never used
}

TEST_F(RingProgram, FirstFrameDrawsSixteenCentrePixels) {
  ASSERT_EQ(ringdemo_program.start(), std::nullopt);
  EXPECT_EQ(count_nonzero(), 0);
  ASSERT_TRUE(ringdemo_program.frame());
  int drawn = 0;
  for (const auto& ring : ringdemo::ring_table) {
    const auto colour = static_cast<std::uint8_t>(ring.color_base + ring.max_radius);
    EXPECT_EQ(platform::video_memory()[ring.center_y * 320 + ring.center_x], colour);
    EXPECT_EQ(ring.radius, 1);
    drawn += colour != 0;
  }
  EXPECT_EQ(count_nonzero(), drawn);
}

TEST_F(RingProgram, EscEndsBeforeDrawingAndTheCreditFollowsTheRestore) {
  ASSERT_EQ(ringdemo_program.start(), std::nullopt);
  ASSERT_TRUE(ringdemo_program.frame());
  const platform::FrameBuffer before = platform::video_memory();
  platform::type_key(platform::key_word(platform::scan_escape, 0x55));  // scan code 1 decides
  EXPECT_FALSE(ringdemo_program.frame());
  EXPECT_EQ(platform::video_memory(), before);
  EXPECT_EQ(ringdemo_program.finish(), 0);
  EXPECT_EQ(platform::get_video_mode(), platform::mode_text_80x25);
  EXPECT_EQ(platform::text_rows(), 25);
  EXPECT_EQ(error_output_, ringdemo::credit_line);
}

TEST_F(RingProgram, CreditNotWrittenInFullGives255) {
  ASSERT_EQ(ringdemo_program.start(), std::nullopt);
  stderr_writable_ = false;
  EXPECT_EQ(ringdemo_program.finish(), 255);
  EXPECT_EQ(platform::get_video_mode(), platform::mode_text_80x25);
}

TEST_F(RingProgram, EachOtherKeyRerollsThePaletteInItsOwnFrame) {
  ASSERT_EQ(ringdemo_program.start(), std::nullopt);
  const platform::DacPalette first = platform::dac();
  platform::type_key(platform::key_word(0x39, ' '));
  platform::type_key(0);  // a key word of 0 is still a key
  platform::type_key(platform::key_word(0x1E, 'a'));
  platform::DacPalette last = first;
  for (int frame = 0; frame < 3; ++frame) {
    ASSERT_TRUE(ringdemo_program.frame());
    EXPECT_NE(platform::dac(), last) << "frame " << frame;
    last = platform::dac();
    EXPECT_EQ(platform::keys_waiting(), static_cast<std::size_t>(2 - frame));
  }
  ASSERT_TRUE(ringdemo_program.frame());
  EXPECT_EQ(platform::dac(), last);
}

TEST_F(RingProgram, AFullBufferKeepsFifteenKeysAndTheProgramTakesOneAFrame) {
  ASSERT_EQ(ringdemo_program.start(), std::nullopt);
  int accepted = 0;
  for (int i = 0; i < 40; ++i) accepted += platform::type_key(platform::key_word(0x39, ' '));
  EXPECT_EQ(accepted, 15);
  for (int frame = 0; frame < 15; ++frame) ASSERT_TRUE(ringdemo_program.frame());
  EXPECT_EQ(platform::keys_waiting(), 0u);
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
    return platform::video_memory();
  };
  const platform::FrameBuffer first = run();
  platform::reset_machine();
  platform::install_display(&display_);
  platform::set_fixed_clock(0);
  EXPECT_EQ(run(), first);
}

}  // namespace
