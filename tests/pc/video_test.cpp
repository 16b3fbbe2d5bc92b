/*
 * Checks the video side of the machine: the colour registers loaded through ports and through
 * calls, the switch into mode 13h and back, and the retrace bit. A program reaches the registers
 * and pixels through dac and video_memory, while an installed Display decides whether the mode can
 * be entered at all. A failed entry must leave mode, pixels and colours as they were. Registers,
 * memory and mode are shared machine state, so the fixture resets them before each test and
 * uninstalls the display afterwards.
 */
#include "mode13/pc/video.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "mode13/hosts/headless/headless_display.hpp"
#include "mode13/pc/host/display.hpp"
#include "mode13/pc/host/machine.hpp"

namespace {

using namespace pc;

// A display that counts how often the machine opens and closes it.
class CountingDisplay final : public Display {
 public:
  explicit CountingDisplay(bool available) : available_(available) {}
  // The attempt is counted even when the display refuses to open.
  bool open() override {
    ++opened;
    return available_;
  }
  void close() override { ++closed; }
  void present(const FrameBuffer&, const DacPalette&) override {}
  int opened = 0;
  int closed = 0;

 private:
  bool available_;
};

class VideoTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_machine(); }
  // The displays are local to the test bodies, so none may stay installed for the next test.
  void TearDown() override { install_display(nullptr); }
};

// Sends the index once and then only components. The register index moves on by itself after each
// third one, so a longer list runs on into the following registers.
void write_dac(std::uint8_t index, std::initializer_list<std::uint8_t> components) {
  port_out(port_dac_write_index, index);
  for (const std::uint8_t c : components) port_out(port_dac_data, c);
}

TEST_F(VideoTest, DacPortsAdvanceTheIndexAfterEachBlueAndWrapAt255) {
  // Eleven components fill registers 254, 255 and 0 and leave two over for register 1.
  write_dac(254, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  EXPECT_EQ(dac()[254], (DacEntry{1, 2, 3}));
  EXPECT_EQ(dac()[255], (DacEntry{4, 5, 6}));
  EXPECT_EQ(dac()[0], (DacEntry{7, 8, 9}));
  // Two components into entry 1 so far: blue still waits.
  EXPECT_EQ(dac()[1], (DacEntry{10, 11, 0}));
  // A new write index starts again at red.
  write_dac(1, {20, 21, 22});
  EXPECT_EQ(dac()[1], (DacEntry{20, 21, 22}));
  EXPECT_EQ(dac()[2], DacEntry{});
}

TEST_F(VideoTest, DacPortsKeepSixBitsAndIgnoreOtherPorts) {
  write_dac(7, {0x40, 0xFF, 0x3F});
  // Only the low six bits stay: 40h becomes 0 and FFh becomes 3Fh.
  EXPECT_EQ(dac()[7], (DacEntry{0, 0x3F, 0x3F}));
  port_out(0x3C7, 9);  // the read index: not a write
  port_out(port_dac_data, 5);
  // The write index had moved on from 7 to 8. Had the write to 3C7h counted, the 5 would have gone
  // elsewhere.
  EXPECT_EQ(dac()[8], (DacEntry{5, 0, 0}));
  EXPECT_EQ(port_in(0x3C9), 0xFF);
}

TEST(DacScaling, AllSixtyFourLevelsRoundToNearestEightBitValue) {
  for (unsigned v = 0; v < 64; ++v) {
    const double exact = v * 255.0 / 63.0;
    // Level 32 gives 129.52, which rounds to 130. The whole-number form below agrees: (8160 + 31)
    // / 63 is 130.
    const unsigned expected = static_cast<unsigned>(exact + 0.5);
    EXPECT_EQ(dac_to_8bit(static_cast<std::uint8_t>(v)), expected) << v;
    EXPECT_EQ(dac_to_8bit(static_cast<std::uint8_t>(v)), (v * 255 + 31) / 63) << v;
  }
  EXPECT_EQ(dac_to_8bit(0), 0);
  EXPECT_EQ(dac_to_8bit(63), 255);
}

TEST_F(VideoTest, RegisterLoadsAreInEffectAndSkipRegistersPast255) {
  dac_set_register(255, 63, 0x7F, 1);
  EXPECT_EQ(dac()[255], (DacEntry{63, 63, 1}));
  const DacPalette before = dac();
  dac_set_register(256, 1, 2, 3);
  dac_set_register(0xFFFF, 1, 2, 3);
  EXPECT_EQ(dac(), before);
}

TEST_F(VideoTest, BlockLoadsStopAtRegister255AndAtTheEndOfTheTable) {
  std::vector<std::uint8_t> table(30);
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<std::uint8_t>(i + 1);

  dac_set_block(table, 250, 10);  // only 250..255 exist
  EXPECT_EQ(dac()[250], (DacEntry{1, 2, 3}));
  // Register 255 is the sixth entry of the table, so it takes bytes 16 to 18; the other four
  // entries asked for are dropped.
  EXPECT_EQ(dac()[255], (DacEntry{16, 17, 18}));
  EXPECT_EQ(dac()[0], DacEntry{});  // no wrap to register 0

  reset_machine();
  // Four whole entries and two stray bytes: count 9 takes four.
  dac_set_block(std::span(table).first(14), 10, 9);
  // The fourth entry is bytes 10 to 12, and the stray bytes 13 and 14 must not reach register 14.
  EXPECT_EQ(dac()[13], (DacEntry{10, 11, 12}));
  EXPECT_EQ(dac()[14], DacEntry{});

  reset_machine();
  dac_set_block(table, 256, 5);
  // With start and count both at FFFFh, a sum kept in 16 bits would wrap to a low register.
  dac_set_block(table, 0xFFFF, 0xFFFF);
  dac_set_block({}, 0, 100);
  EXPECT_EQ(dac(), DacPalette{});
}

TEST_F(VideoTest, SettingMode13hClearsVideoMemoryUnlessBit7IsSet) {
  hosts::HeadlessDisplay display;
  install_display(&display);
  video_memory().fill(9);
  set_video_mode(mode_vga_320x200 | 0x80);
  // Bit 7 is only a request to keep the pixels and is not part of the mode that is reported.
  EXPECT_EQ(get_video_mode(), mode_vga_320x200);
  EXPECT_TRUE(std::all_of(video_memory().begin(), video_memory().end(),
                          [](std::uint8_t p) { return p == 9; }));
  set_video_mode(mode_vga_320x200);
  EXPECT_TRUE(std::all_of(video_memory().begin(), video_memory().end(),
                          [](std::uint8_t p) { return p == 0; }));
  EXPECT_EQ(text_rows(), 0);
  EXPECT_TRUE(display_is_open());
}

TEST_F(VideoTest, CapabilityTestLeavesEverythingUntouchedWithoutADisplay) {
  // Both ways of having no usable display must look the same to the program.
  for (const bool installed : {false, true}) {
    SCOPED_TRACE(installed ? "display that cannot open" : "no display installed");
    reset_machine();
    CountingDisplay display(false);
    if (installed) install_display(&display);
    video_memory().fill(5);
    dac_set_register(3, 1, 2, 3);
    EXPECT_FALSE(enter_mode13());
    EXPECT_EQ(get_video_mode(), mode_text_80x25);
    EXPECT_EQ(text_rows(), 25);
    EXPECT_FALSE(display_is_open());
    // The last of the 320 * 200 = 64000 pixels.
    EXPECT_EQ(video_memory()[63999], 5);
    EXPECT_EQ(dac()[3], (DacEntry{1, 2, 3}));
    // A display that never opened must not be closed.
    EXPECT_EQ(display.closed, 0);
    install_display(nullptr);
  }
}

TEST_F(VideoTest, CapabilityTestGivesMode13hWithAllPixelsZero) {
  CountingDisplay display(true);
  install_display(&display);
  // Leaves pixels set, so the zeros found afterwards must come from entering the mode.
  video_memory().fill(5);
  EXPECT_TRUE(enter_mode13());
  EXPECT_EQ(get_video_mode(), mode_vga_320x200);
  EXPECT_EQ(video_memory(), FrameBuffer{});
  EXPECT_TRUE(display_is_open());
  EXPECT_EQ(display.opened, 1);
}

TEST_F(VideoTest, RestoreGivesBackTheStartUpModeAnd25RowsAndClosesTheDisplay) {
  CountingDisplay display(true);
  install_display(&display);
  ASSERT_TRUE(enter_mode13());
  restore_startup_display();
  EXPECT_EQ(get_video_mode(), mode_text_80x25);
  EXPECT_EQ(text_rows(), 25);
  EXPECT_FALSE(display_is_open());
  EXPECT_EQ(display.closed, 1);
  // A second restore has no display left to close.
  restore_startup_display();
  EXPECT_EQ(display.closed, 1);
}

TEST_F(VideoTest, RetraceBitTogglesUnderTheVirtualRetrace) {
  use_virtual_retrace(true);
  // A 70 Hz refresh in 32 steps per refresh: over ten refreshes the bit must
  // rise ten times, and be set for a short part of each refresh.
  int rises = 0, set = 0;
  // Each read of the status port moves the virtual retrace on, so the result depends on the number
  // of reads and not on real time.
  bool was = (port_in(port_input_status) & status_vertical_retrace) != 0;
  const int reads = 32 * 10;
  for (int i = 0; i < reads; ++i) {
    const bool now = (port_in(port_input_status) & status_vertical_retrace) != 0;
    if (now && !was) ++rises;
    if (now) ++set;
    was = now;
  }
  // One rise either way is allowed, because the reads need not begin or end on a refresh boundary.
  EXPECT_GE(rises, 9);
  EXPECT_LE(rises, 11);
  EXPECT_GT(set, 0);
  // The bit must be set in fewer than 80 of the 320 reads.
  EXPECT_LT(set, reads / 4);
  EXPECT_EQ(port_in(0x3DB), 0xFF);
}

}  // namespace
