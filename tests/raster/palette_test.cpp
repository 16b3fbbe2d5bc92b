/*
 * Checks the shadow palette, the colour ramps built in it and the loads that carry it to the DAC.
 * Edits change the shadow table only, and load calls copy it to the display, so the tests read the
 * two sides separately. The ramps fill the 256 entries with 16 hues of 16 shades, at index 16 *
 * ramp + shade. One test puts a recording function in place of the block loader to see how a full
 * load is divided.
 */
#include "mode13/raster/palette.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "mode13/pc/video.hpp"
#include "mode13/raster/internal.hpp"
#include "raster_test_support.hpp"

namespace {

using namespace raster;
using PaletteTest = raster_test::RasterTest;

struct Rgb {
  int red, green, blue;
  bool operator==(const Rgb&) const = default;
};

Rgb shadow_entry(std::int16_t index) {
  // Starting at -1 shows that the getter writes its results even for a bad index, where it must
  // give 0.
  std::int16_t r = -1, g = -1, b = -1;
  pal_get_entry(index, r, g, b);
  return {r, g, b};
}

Rgb dac_entry(int index) {
  const pc::DacEntry& e = pc::dac()[static_cast<std::size_t>(index)];
  return {e.red, e.green, e.blue};
}

TEST_F(PaletteTest, RampPaletteEntries) {
  pal_build_ramps();
  for (std::int16_t ramp = 0; ramp < 16; ++ramp) {
    EXPECT_EQ(shadow_entry(static_cast<std::int16_t>(16 * ramp)), (Rgb{0, 0, 0})) << ramp;
  }
  struct Case {
    std::int16_t index;
    Rgb rgb;
  };
  // 162 is ramp 10, shade 2: its full channel is 16 and its half channel 8. Past shade 8 the hue
  // moves towards white: 171 is shade 11, where the channel that was 0 has reached (11 - 8) * 8 =
  // 24.
  const Case cases[] = {{8, {32, 32, 32}},  {15, {60, 60, 60}},  {24, {63, 0, 0}},
                        {31, {63, 56, 56}}, {162, {8, 16, 0}},   {171, {44, 63, 24}},
                        {242, {8, 8, 16}},  {255, {60, 60, 63}}, {40, {63, 0, 32}},
                        {119, {0, 56, 56}}, {201, {63, 36, 8}}};
  for (const Case c : cases) EXPECT_EQ(shadow_entry(c.index), c.rgb) << c.index;
  // Building also loads: the display shows the whole shadow table.
  for (int i = 0; i < 256; ++i) ASSERT_EQ(dac_entry(i), shadow_entry(static_cast<std::int16_t>(i)));
}

TEST_F(PaletteTest, RampNamesNameTheirHues) {
  pal_build_ramps();
  // Shade 8: full strength 63, half strength 32, no whitening yet.
  struct Case {
    Ramp ramp;
    Rgb rgb;
  };
  const Case cases[] = {
      {Grey, {32, 32, 32}},      {Red, {63, 0, 0}},          {Rose, {63, 0, 32}},
      {Magenta, {63, 0, 63}},    {Violet, {32, 0, 63}},      {Blue, {0, 0, 63}},
      {Azure, {0, 32, 63}},      {Cyan, {0, 63, 63}},        {SeaGreen, {0, 63, 32}},
      {Green, {0, 63, 0}},       {YellowGreen, {32, 63, 0}}, {Yellow, {63, 63, 0}},
      {Orange, {63, 32, 0}},     {LightRed, {63, 32, 32}},   {LightGreen, {32, 63, 32}},
      {LightBlue, {32, 32, 63}},
  };
  for (const Case c : cases) EXPECT_EQ(shadow_entry(pal_ramp_color(c.ramp, 8)), c.rgb) << c.ramp;
  EXPECT_EQ(pal_ramp_color(Grey, 0), 0);
  EXPECT_EQ(pal_ramp_color(LightBlue, 2), 242);
  EXPECT_EQ(pal_ramp_color(LightBlue, 15), 255);
}

TEST_F(PaletteTest, EditsStayInTheShadowUntilLoaded) {
  pal_set_entry(5, 10, 20, 0x1FF);  // low bytes are stored
  EXPECT_EQ(shadow_entry(5), (Rgb{10, 20, 255}));
  EXPECT_EQ(dac_entry(5), (Rgb{0, 0, 0}));
  pal_load_entry(5);
  EXPECT_EQ(dac_entry(5), (Rgb{10, 20, 63}));  // the DAC keeps six bits

  pal_set_entry(6, 1, 2, 3);
  pal_copy_entry(6, 7);
  EXPECT_EQ(shadow_entry(7), (Rgb{1, 2, 3}));
  EXPECT_EQ(shadow_entry(6), (Rgb{1, 2, 3}));
  EXPECT_EQ(dac_entry(7), (Rgb{0, 0, 0}));
  pal_load_all();
  EXPECT_EQ(dac_entry(6), (Rgb{1, 2, 3}));
  EXPECT_EQ(dac_entry(7), (Rgb{1, 2, 3}));
}

TEST_F(PaletteTest, IndicesOutsideTheTableChangeNothing) {
  // A non-zero last entry exposes an index cut to a byte: -1 would become 255, and copying black
  // entry 0 there would wipe the nines.
  pal_set_entry(255, 9, 9, 9);
  pal_load_all();
  const PaletteTable shadow = pal_shadow;
  const pc::DacPalette dac = pc::dac();
  for (std::int16_t bad : {-1, 256, 32767, -32768}) {
    pal_set_entry(bad, 1, 2, 3);
    pal_copy_entry(bad, 0);
    pal_copy_entry(0, bad);
    pal_load_entry(bad);
    pal_dac_set_register(bad, 1, 2, 3);
    pal_dac_set_block(shadow, bad, 16);
    EXPECT_EQ(shadow_entry(bad), (Rgb{0, 0, 0})) << bad;
  }
  pal_dac_set_block(shadow, 0, -1);
  EXPECT_EQ(pal_shadow, shadow);
  EXPECT_EQ(pc::dac(), dac);
}

TEST_F(PaletteTest, BlockLoadTakesOnlyWhatFits) {
  const std::vector<std::uint8_t> table{1, 2, 3, 4, 5, 6};
  pal_dac_set_block(table, 254, 5);  // two entries in the table, two registers left
  EXPECT_EQ(dac_entry(254), (Rgb{1, 2, 3}));
  EXPECT_EQ(dac_entry(255), (Rgb{4, 5, 6}));
  // Five registers are free here, so the six-byte table is the limit: 10 and 11 are loaded and 12
  // stays black.
  pal_dac_set_block(table, 10, 5);
  EXPECT_EQ(dac_entry(11), (Rgb{4, 5, 6}));
  EXPECT_EQ(dac_entry(12), (Rgb{0, 0, 0}));
}

struct BlockLoad {
  std::uint16_t first, count;
  std::size_t table_bytes;
  std::uint8_t first_red;
};
// Global because the recorder has no context argument; it must be cleared before each use.
std::vector<BlockLoad> block_loads;

void record_block_load(std::span<const std::uint8_t> table, std::uint16_t first,
                       std::uint16_t count) {
  block_loads.push_back({first, count, table.size(), table.empty() ? std::uint8_t{0} : table[0]});
  // The load is passed on, so the DAC really receives the colours checked at the end.
  pc::dac_set_block(table, first, count);
}

TEST_F(PaletteTest, LoadAllIssuesSixteenBlocksOfSixteen) {
  // Red i / 4 stays within six bits and gives the first entry of block i the value 16 * i / 4 = 4
  // * i, which identifies the block.
  for (int i = 0; i < 256; ++i) pal_set_entry(static_cast<std::int16_t>(i), i / 4, 0, 0);
  block_loads.clear();
  const auto original = detail::dac_block_load;
  detail::dac_block_load = record_block_load;
  pal_load_all();
  // Restored before the first ASSERT, which could leave the test early with the recorder still
  // installed.
  detail::dac_block_load = original;

  ASSERT_EQ(block_loads.size(), 16u);
  for (std::size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(block_loads[i].first, 16 * i);
    EXPECT_EQ(block_loads[i].count, 16);
    // Sixteen entries take 48 bytes; a longer span is accepted because the count sets the limit.
    EXPECT_GE(block_loads[i].table_bytes, 48u);
    EXPECT_EQ(block_loads[i].first_red, 4 * i) << "the shadow entries beginning at that register";
  }
  EXPECT_EQ(dac_entry(255), (Rgb{63, 0, 0}));
}

}  // namespace
