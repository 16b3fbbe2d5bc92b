/*
 * Checks that ring_random_palette fills the 256 DAC entries with sixteen ramps of sixteen colours
 * that follow from the seed, and that a call uses a fixed count of random values. The generator
 * state and the DAC are shared, so a test resets the machine and seeds before it draws.
 */
#include "mode13/ringdemo/palette.hpp"

#include <gtest/gtest.h>

#include "mode13/pc/host/machine.hpp"
#include "mode13/pc/video.hpp"
#include "mode13/ringdemo/rings.hpp"

namespace {

using pc::DacEntry;

struct SeedCase {
  std::uint16_t seed;
  DacEntry ramp0_first, ramp0_last, ramp1_first;
};

class RingPalette : public ::testing::TestWithParam<SeedCase> {
 protected:
  void SetUp() override { pc::reset_machine(); }
};

TEST_P(RingPalette, RampsFollowTheSeed) {
  const SeedCase& c = GetParam();
  ringdemo::ring_srand(c.seed);
  ringdemo::ring_random_palette();
  const auto& dac = pc::dac();
  EXPECT_EQ(dac[0], c.ramp0_first);
  EXPECT_EQ(dac[15], c.ramp0_last);
  EXPECT_EQ(dac[16], c.ramp1_first);
  for (int i = 0; i < 256; ++i) {
    // Clearing the low four bits finds the ramp's first entry: 37 belongs to base 32 and is 2 * 5
    // = 10 brighter.
    const DacEntry& base = dac[i & ~15];
    const auto step = static_cast<std::uint8_t>(2 * (i & 15));
    EXPECT_EQ(dac[i], (DacEntry{static_cast<std::uint8_t>(base.red + step),
                                static_cast<std::uint8_t>(base.green + step),
                                static_cast<std::uint8_t>(base.blue + step)}))
        << "entry " << i;
    // A base of at most 31 plus the largest step, 30, gives 61, within the DAC's six bits.
    EXPECT_LE(base.red, 31);
    EXPECT_LE(base.green, 31);
    EXPECT_LE(base.blue, 31);
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RingPalette,
                         ::testing::Values(SeedCase{0, {6, 7, 22}, {36, 37, 52}, {5, 23, 21}},
                                           SeedCase{1, {9, 3, 30}, {39, 33, 60}, {4, 1, 12}}));

TEST(RingPaletteDraws, EachCallTakesTheNext48Values) {
  pc::reset_machine();
  ringdemo::ring_srand(0);
  ringdemo::ring_random_palette();
  const std::uint32_t after_one = ringdemo::ring_rand_state();
  ringdemo::ring_srand(0);
  // Sixteen ramps times three components make 48 values.
  for (int i = 0; i < 48; ++i) ringdemo::ring_rand();
  EXPECT_EQ(ringdemo::ring_rand_state(), after_one);

  // The generator now stands 48 values in, so these three are the second palette's first base, in
  // the order red, green, blue.
  const auto r = static_cast<std::uint8_t>(ringdemo::ring_rand() & 31);
  const auto g = static_cast<std::uint8_t>(ringdemo::ring_rand() & 31);
  const auto b = static_cast<std::uint8_t>(ringdemo::ring_rand() & 31);
  ringdemo::ring_srand(0);
  ringdemo::ring_random_palette();
  ringdemo::ring_random_palette();
  EXPECT_EQ(pc::dac()[0], (DacEntry{r, g, b}));
}

}  // namespace
