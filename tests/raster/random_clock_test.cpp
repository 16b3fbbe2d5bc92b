/*
 * Checks the random generator, the clock texts and the plain key poll. Each draw replaces the
 * state by state * 16807 mod 2147483647 and returns the magnitude of its low 16 bits; the tests
 * follow the state through rnd_state and compare it with a 64-bit calculation. Clock tests fix the
 * time first, because both texts and the clock seed depend on it.
 */
#include "mode13/raster/random_clock.hpp"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "mode13/pc/clock.hpp"
#include "mode13/pc/host/keyboard.hpp"
#include "mode13/pc/keyboard.hpp"
#include "raster_test_support.hpp"

namespace {

using namespace raster;
using RandomClockTest = raster_test::RasterTest;

// The generator's step done the plain way, with a 64-bit product.
std::int32_t reference_step(std::int32_t state) {
  // Reading the state as unsigned first makes -1 count as 4294967295; the product still fits
  // easily in 64 bits.
  const std::uint64_t s = static_cast<std::uint32_t>(state);
  return static_cast<std::int32_t>(s * 16807u % 2147483647u);
}

TEST_F(RandomClockTest, SequenceAfterSeed400) {
  rnd_set_seed(400);
  // 400 * 16807 = 6722800, whose low 16 bits are 38128. As a signed value that is -27408, and the
  // sign is dropped.
  EXPECT_EQ(rnd_next(), 27408);
  EXPECT_EQ(rnd_state, 6722800);
  for (std::int16_t expected : {6340, 5182, 599, 17419}) EXPECT_EQ(rnd_next(), expected);

  rnd_set_seed(400);
  // These are the last digits of the draws above: 27408 gives 8 and 6340 gives 0.
  for (std::int16_t expected : {8, 0, 2, 9, 9}) EXPECT_EQ(rnd_below(10), expected);

  rnd_set_seed(400);
  EXPECT_DOUBLE_EQ(rnd_fraction(), 27408 / 32767.0);
}

TEST_F(RandomClockTest, StateStartsAtItsProgramLoadValue) {
  EXPECT_EQ(rnd_state, 7613941);
  rnd_next();
  EXPECT_EQ(rnd_state, reference_step(7613941));
}

TEST_F(RandomClockTest, NegativeSeedsReadAsUnsigned) {
  struct Case {
    std::int16_t seed;
    std::int32_t after_one_step;
  };
  // -1 is 2M + 1, -2 is 2M: the latter falls into the fixed point 0.
  for (const Case c : {Case{-1, 16807}, {-2, 0}, {0, 0}, {1, 16807}}) {
    rnd_set_seed(c.seed);
    // The seed is stored as given, sign included; the reduction happens only at the first step.
    EXPECT_EQ(rnd_state, c.seed);
    rnd_next();
    EXPECT_EQ(rnd_state, c.after_one_step) << c.seed;
  }
  rnd_set_seed(-2);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(rnd_next(), 0) << "0 stays 0";
}

TEST_F(RandomClockTest, StepMatchesTheWideProductForAnyState) {
  std::mt19937 rng(7);
  std::vector<std::int32_t> states{1, 2147483646, 2147483647, INT32_MIN, -1, 65535, 65536};
  for (int i = 0; i < 100000; ++i) states.push_back(static_cast<std::int32_t>(rng()));
  for (std::int32_t s : states) {
    // Set directly, because rnd_set_seed takes only 16 bits and could not reach these states.
    rnd_state = s;
    rnd_next();
    ASSERT_EQ(rnd_state, reference_step(s)) << s;
  }
}

TEST_F(RandomClockTest, ResultIsTheMagnitudeOfTheLow16Bits) {
  // Walk the generator to a state whose low half is 0x8000, and one negative.
  rnd_set_seed(1);
  bool saw_min = false, saw_negative = false;
  for (int i = 0; i < 2000000 && !(saw_min && saw_negative); ++i) {
    const std::int32_t before = rnd_state;
    // Worked out before rnd_next, which overwrites the state it starts from.
    const auto low = static_cast<std::int16_t>(reference_step(before) & 0xFFFF);
    const std::int16_t result = rnd_next();
    if (low == -32768) {
      // 32768 does not fit in 16 signed bits, so this one value stays negative and callers cannot
      // rely on a result of 0 or more.
      EXPECT_EQ(result, -32768);
      saw_min = true;
    } else {
      ASSERT_EQ(result, low < 0 ? -low : low);
      saw_negative |= low < 0;
    }
  }
  EXPECT_TRUE(saw_min && saw_negative);
}

TEST_F(RandomClockTest, BelowABoundOfZeroOrLessGivesZeroAndStillSteps) {
  for (std::int16_t n : {0, -5, -32768}) {
    rnd_set_seed(400);
    EXPECT_EQ(rnd_below(n), 0);
    EXPECT_EQ(rnd_state, 6722800) << n;
  }
  rnd_set_seed(400);
  EXPECT_EQ(rnd_below(1), 0);
  // The draw for a bound of 1 also used up a step, so this is the second number after seed 400.
  EXPECT_EQ(rnd_below(32767), 6340);
}

std::string text_of(const std::array<char, 9>& buffer) {
  EXPECT_EQ(buffer[8], '\0');
  return std::string(buffer.data(), 8);
}

void fix_clock(const char* instant) {
  const auto seconds = pc::parse_clock(instant);
  // ASSERT leaves only this helper; the calling test carries on after a bad instant.
  ASSERT_TRUE(seconds.has_value()) << instant;
  pc::set_fixed_clock(seconds);
}

TEST_F(RandomClockTest, ClockTextsAndTheirSeed) {
  struct Case {
    const char* instant;
    const char* time;
    const char* date;
    std::int32_t seed;
  };
  // Hour and month are padded with a space, and the year keeps two digits. The seed is the sum of
  // the character codes of the time text: " 9:05:07" gives 32 + 57 + 58 + 48 + 53 + 58 + 48 + 55 =
  // 409, so the date plays no part.
  const Case cases[] = {
      {"1990-03-07T09:05:07", " 9:05:07", " 3-07-90", 409},
      {"2024-12-25T13:45:00", "13:45:00", "12-25-24", 417},
      {"2000-01-01T00:00:00", " 0:00:00", " 1-01-00", 388},
      {"2031-10-09T19:59:59", "19:59:59", "10-09-31", 442},
  };
  for (const Case& c : cases) {
    fix_clock(c.instant);
    std::array<char, 9> time{}, date{};
    clk_time_text(time);
    clk_date_text(date);
    EXPECT_EQ(text_of(time), c.time);
    EXPECT_EQ(text_of(date), c.date);
    rnd_seed_from_clock();
    EXPECT_EQ(rnd_state, c.seed) << c.instant;
  }
}

TEST_F(RandomClockTest, ShortBufferGetsNoClockText) {
  fix_clock("1990-03-07T09:05:07");
  // One byte short of the eight characters and their terminator, so the buffer must stay untouched
  // instead of getting a cut text.
  std::array<char, 8> buffer;
  buffer.fill('x');
  clk_time_text(buffer);
  clk_date_text(buffer);
  EXPECT_EQ(std::string(buffer.data(), 8), "xxxxxxxx");
}

TEST_F(RandomClockTest, PollKeyNeverWaitsAndSplitsExtendedKeys) {
  EXPECT_EQ(gr_poll_key(), 0);
  const std::uint16_t f1 = pc::key_word(0x3B, 0);
  for (std::uint16_t key : {pc::key_escape, pc::key_word(0x1C, 13), f1, pc::key_word(0x2E, 3),
                            pc::key_word(0x00, 0xE9)}) {
    ASSERT_TRUE(pc::type_key(key));
  }
  // F1 takes two polls, 0 and then its scan code 59, so five keys give six codes. The last two
  // zeros come from the empty queue, and 0xE9 must arrive as 233, not as a negative number.
  for (std::int16_t expected : {27, 13, 0, 59, 3, 0xE9, 0, 0}) EXPECT_EQ(gr_poll_key(), expected);
}

}  // namespace
