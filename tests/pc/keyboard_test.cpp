/*
 * Exercises the keyboard from both ends: the host side types key words, sets shift flags and marks
 * keys as held, and the program side reads them back. Typed keys pass through a bounded buffer
 * that read_key and direct_console_input drain, while held keys are a separate state that types
 * nothing. All of it belongs to the machine, so the fixture resets the machine before each test.
 */
#include "mode13/pc/keyboard.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "mode13/pc/host/keyboard.hpp"
#include "mode13/pc/host/machine.hpp"

namespace {

using namespace pc;

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_machine(); }
};

TEST_F(KeyboardTest, BufferHoldsFifteenKeysInOrderAndDropsTheSixteenth) {
  // The words start at 1 because read_key returns 0 for an empty buffer, and a typed 0 would look
  // the same.
  for (std::uint16_t i = 1; i <= keyboard_buffer_capacity; ++i) EXPECT_TRUE(type_key(i));
  EXPECT_FALSE(type_key(0x1234));
  EXPECT_EQ(keys_waiting(), 15u);
  for (std::uint16_t i = 1; i <= keyboard_buffer_capacity; ++i) EXPECT_EQ(read_key(), i);
  EXPECT_FALSE(key_waiting());
  EXPECT_EQ(read_key(), 0);  // nothing waits: 0 at once
}

TEST_F(KeyboardTest, BufferKeepsOrderAcrossItsWrapAround) {
  // Typing and reading in turns walks the ring past its end many times.
  std::uint16_t next_typed = 100, next_read = 100;
  // 40 rounds of 7 send 280 keys through a buffer of 15, with at most 7 waiting at once, so no key
  // is ever refused.
  for (int round = 0; round < 40; ++round) {
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(type_key(next_typed++));
    for (int i = 0; i < 7; ++i) ASSERT_EQ(read_key(), next_read++);
  }
  EXPECT_EQ(keys_waiting(), 0u);
}

TEST_F(KeyboardTest, KeyWordZeroCountsAsWaiting) {
  EXPECT_FALSE(key_waiting());
  type_key(0x0000);  // Ctrl+Break
  EXPECT_TRUE(key_waiting());
  // The returned 0 is the same as for an empty buffer, so only key_waiting tells the two apart.
  EXPECT_EQ(read_key(), 0);
  EXPECT_FALSE(key_waiting());
}

TEST_F(KeyboardTest, ShiftFlagsAreWhatTheHostSet) {
  EXPECT_EQ(shift_flags(), 0);
  set_shift_flags(shift_alt | shift_left_shift);
  // Alt is bit 3 and left Shift is bit 1: 8 + 2 = 0Ah.
  EXPECT_EQ(shift_flags(), 0x0A);
  reset_machine();
  EXPECT_EQ(shift_flags(), 0);
}

TEST_F(KeyboardTest, DirectConsoleInputGivesZeroThenTheScanCodeOfExtendedKeys) {
  type_key(key_word(0x1E, 'a'));
  type_key(key_word(0x48, 0));  // Up
  type_key(key_word(0x3B, 0));  // F1
  type_key(key_escape);
  struct Step {
    bool waiting;
    std::uint8_t character;
  };
  // Four keys take six reads, since each extended key needs two. A 0 with waiting true announces a
  // scan code; a 0 with waiting false means that nothing was there.
  const std::vector<Step> expected = {{true, 'a'},  {true, 0},  {true, 0x48}, {true, 0},
                                      {true, 0x3B}, {true, 27}, {false, 0},   {false, 0}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const ConsoleInput in = direct_console_input();
    EXPECT_EQ(in.waiting, expected[i].waiting) << i;
    EXPECT_EQ(in.character, expected[i].character) << i;
  }
}

TEST_F(KeyboardTest, ScanCodeHalfOfAnExtendedKeyIsNotLostToANewKey) {
  type_key(key_word(0x50, 0));  // Down
  EXPECT_EQ(direct_console_input().character, 0);
  // The new key arrives between the two halves of Down, so the pending 50h must come out before
  // it.
  type_key(key_word(0x1F, 's'));
  EXPECT_EQ(direct_console_input().character, 0x50);
  EXPECT_EQ(direct_console_input().character, 's');
}

TEST_F(KeyboardTest, HeldKeysAreWhatTheHostLastSawGoDownAndUp) {
  EXPECT_FALSE(key_held(scan_escape)) << "a fresh machine has no key down";
  set_key_held(scan_escape, true);
  set_key_held(0x48, true);
  EXPECT_TRUE(key_held(scan_escape));
  EXPECT_TRUE(key_held(0x48));
  EXPECT_FALSE(key_held(0x50));
  EXPECT_FALSE(key_waiting()) << "holding a key types nothing";
  set_key_held(0x48, false);
  EXPECT_FALSE(key_held(0x48));
  EXPECT_TRUE(key_held(scan_escape));
  release_held_keys();
  EXPECT_FALSE(key_held(scan_escape));
}

TEST_F(KeyboardTest, ReleaseCodesAreNeverHeldAndChangeNothing) {
  // A release code is the make code with bit 7 set, so 80h is the first code that must be refused
  // and 7Fh the last one accepted.
  for (const std::uint8_t code : {std::uint8_t{0x80}, std::uint8_t{0x81}, std::uint8_t{0xFF}}) {
    set_key_held(code, true);
    EXPECT_FALSE(key_held(code)) << int{code};
    // 81h is Esc's release code: it does not reach Esc's make code either.
    EXPECT_FALSE(key_held(static_cast<std::uint8_t>(code & 0x7F))) << int{code};
  }
  set_key_held(0x7F, true);
  EXPECT_TRUE(key_held(0x7F)) << "the last make code";
}

TEST_F(KeyboardTest, AResetLetsGoOfEveryKey) {
  set_key_held(0x1E, true);
  reset_machine();
  EXPECT_FALSE(key_held(0x1E));
}

}  // namespace
