/*
 * Checks how rings are placed at random without their bounding squares overlapping. ring_place
 * draws a candidate from the shared generator and draws again while it clashes with another ring
 * in the table. The tests exploit that determinism: they seed, make the same draws themselves to
 * learn the candidate, then seed again and let ring_place meet it. The table is global, so it is
 * cleared before a test and again between seeds.
 */
#include "mode13/ringdemo/rings.hpp"

#include <gtest/gtest.h>

#include "mode13/pc/host/machine.hpp"
#include "mode13/ringdemo/palette.hpp"

namespace {

using ringdemo::Ring;
using ringdemo::ring_table;

// The comparisons are strict, so squares that merely share an edge do not overlap. They must agree
// with the rule ring_place applies.
bool squares_overlap(const Ring& n, const Ring& o) {
  return n.center_x + n.max_radius > o.center_x - o.max_radius &&
         n.center_x - n.max_radius < o.center_x + o.max_radius &&
         n.center_y + n.max_radius > o.center_y - o.max_radius &&
         n.center_y - n.max_radius < o.center_y + o.max_radius;
}

class RingPlacement : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::reset_machine();
    ringdemo::ring_reset_table();
  }
};

// The state becomes state * 214013 + 2531011 and the result is taken from bit 16 upward: 2531011
// >> 16 = 38 for seed 0, and 2745024 >> 16 = 41 for seed 1.
TEST_F(RingPlacement, GeneratorIsTheClassicLinearCongruence) {
  ringdemo::ring_srand(0);
  EXPECT_EQ(ringdemo::ring_rand(), 38);
  EXPECT_EQ(ringdemo::ring_rand_state(), 2531011u);
  ringdemo::ring_srand(1);
  EXPECT_EQ(ringdemo::ring_rand(), 41);
}

struct FirstRing {
  std::uint16_t seed;
  Ring expected;
};

TEST_F(RingPlacement, FirstRingAfterThePaletteDependsOnlyOnTheSeed) {
  for (const FirstRing& c :
       {FirstRing{0, {106, 114, 0, 14, 192}}, FirstRing{1, {45, 164, 0, 12, 192}}}) {
    ringdemo::ring_reset_table();
    ringdemo::ring_srand(c.seed);
    // The palette takes its draws from the same generator, so it must come first. Without it seed
    // 0 would put the first candidate at x = 16 + 38 % 288 = 54, not 106.
    ringdemo::ring_random_palette();
    ringdemo::ring_place(0);
    const Ring& r = ring_table[0];
    EXPECT_EQ(r.center_x, c.expected.center_x);
    EXPECT_EQ(r.center_y, c.expected.center_y);
    EXPECT_EQ(r.radius, 0);
    EXPECT_EQ(r.max_radius, c.expected.max_radius);
    EXPECT_EQ(r.color_base, c.expected.color_base);
  }
}

TEST_F(RingPlacement, PlacedRingsStayInRangeAndNeverOverlap) {
  for (std::uint16_t seed = 0; seed < 40; ++seed) {
    ringdemo::ring_reset_table();
    ringdemo::ring_srand(seed);
    for (std::int16_t i = 0; i < ringdemo::ring_count; ++i) ringdemo::ring_place(i);
    for (int round = 0; round < 50; ++round) {
      ringdemo::ring_place(static_cast<std::int16_t>(round % ringdemo::ring_count));
      for (int i = 0; i < ringdemo::ring_count; ++i) {
        const Ring& a = ring_table[i];
        // These bounds keep the largest ring on the screen: 16 - 16 = 0, 303 + 16 = 319 and 183 +
        // 16 = 199.
        ASSERT_GE(a.center_x, 16);
        ASSERT_LE(a.center_x, 303);
        ASSERT_GE(a.center_y, 16);
        ASSERT_LE(a.center_y, 183);
        ASSERT_GE(a.max_radius, 1);
        ASSERT_LE(a.max_radius, 16);
        ASSERT_EQ(a.color_base % 16, 0);
        for (int j = i + 1; j < ringdemo::ring_count; ++j) {
          ASSERT_FALSE(squares_overlap(a, ring_table[j])) << "seed " << seed;
        }
      }
    }
  }
}

// The first candidate of a seed is known in advance, so another ring can be
// put exactly beside it.
TEST_F(RingPlacement, SquaresSharingAnEdgeDoNotClash) {
  ringdemo::ring_srand(7);
  const int x = 16 + ringdemo::ring_rand() % 288;
  const int y = 16 + ringdemo::ring_rand() % 168;
  const int m = 1 + ringdemo::ring_rand() % 16;
  // Put ring 1 so that the first candidate of seed 7 touches it exactly on
  // its right edge: that candidate must be accepted as it stands.
  ring_table[1] = {static_cast<std::int16_t>(x + m + 5), static_cast<std::int16_t>(y), 0, 5, 0};
  // Seeding again rewinds the generator, so ring_place meets the candidate just computed. Its
  // right edge x + m equals the neighbour's left edge (x + m + 5) - 5.
  ringdemo::ring_srand(7);
  ringdemo::ring_place(0);
  EXPECT_EQ(ring_table[0].center_x, x);
  EXPECT_EQ(ring_table[0].center_y, y);
  // One column closer and it clashes, so placement draws again.
  ring_table[1].center_x = static_cast<std::int16_t>(x + m + 4);
  ringdemo::ring_srand(7);
  ringdemo::ring_place(0);
  EXPECT_FALSE(ring_table[0].center_x == x && ring_table[0].center_y == y);
}

// A zeroed record is a square of no size at (0, 0). A clash would need center_x below max_radius,
// but the centre is at least 16 and the radius at most 16.
TEST_F(RingPlacement, ZeroRecordsNeverClashAndARingIsNotComparedWithItself) {
  ringdemo::ring_srand(0);
  const int x = 16 + ringdemo::ring_rand() % 288;
  const int y = 16 + ringdemo::ring_rand() % 168;
  ring_table[3] = {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 0, 16, 0};
  ringdemo::ring_srand(0);
  ringdemo::ring_place(3);  // its own old square sits exactly on the candidate
  EXPECT_EQ(ring_table[3].center_x, x);
  EXPECT_EQ(ring_table[3].center_y, y);
}

}  // namespace
