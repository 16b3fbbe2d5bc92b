#include "mode13/hosts/shared/present.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "mode13/pc/host/machine.hpp"
#include "mode13/pc/video.hpp"

namespace {

using namespace pc;
using hosts::argb_lookup;
using hosts::ColourLookup;
using hosts::frame_to_argb;

class PresentTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_machine(); }
};

TEST_F(PresentTest, FrameThroughTheDacGivesOpaqueEightBitPixels) {
  dac_set_register(1, 63, 0, 0);
  dac_set_register(200, 1, 31, 62);
  FrameBuffer frame{};
  frame[0] = 1;
  frame[9] = 200;  // past the first group of eight
  frame[63999] = 200;
  std::vector<std::uint32_t> out(frame_buffer_size, 0xDEADBEEF);
  frame_to_argb(frame, dac(), out);
  EXPECT_EQ(out[0], 0xFFFF0000u);
  EXPECT_EQ(out[1], 0xFF000000u);
  EXPECT_EQ(out[9], 0xFF047DFBu);
  EXPECT_EQ(out[63999], 0xFF047DFBu);
  const ColourLookup lookup = argb_lookup(dac());
  for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], lookup[frame[i]]) << i;

  // A shorter output is filled as far as it goes and no further.
  std::vector<std::uint32_t> guarded(13 + 1, 0xDEADBEEF);
  frame_to_argb(frame, dac(), std::span(guarded).first(13));
  EXPECT_EQ(guarded[9], 0xFF047DFBu);
  EXPECT_EQ(guarded[12], 0xFF000000u);
  EXPECT_EQ(guarded[13], 0xDEADBEEF);
}

// Every index at every place in a group of eight, each colour its own, and
// outputs of every length around the group size: each is filled exactly as
// far as it goes.
TEST_F(PresentTest, EveryIndexAtEveryPlaceAndEveryShortLength) {
  for (int i = 0; i < 256; ++i) {
    dac_set_register(static_cast<std::uint16_t>(i), static_cast<std::uint8_t>(i & 63),
                     static_cast<std::uint8_t>((i >> 2) & 63),
                     static_cast<std::uint8_t>(i * 5 & 63));
  }
  FrameBuffer frame{};
  for (std::size_t i = 0; i < frame.size(); ++i) {
    frame[i] = static_cast<std::uint8_t>(i * 37 + i / 2048);
  }
  const ColourLookup lookup = argb_lookup(dac());
  std::vector<std::uint32_t> out(frame_buffer_size);
  frame_to_argb(frame, dac(), out);
  for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], lookup[frame[i]]) << i;

  for (std::size_t length = 0; length <= 33; ++length) {
    std::vector<std::uint32_t> guarded(length + 1, 0xDEADBEEF);
    frame_to_argb(frame, dac(), std::span(guarded).first(length));
    for (std::size_t i = 0; i < length; ++i) ASSERT_EQ(guarded[i], lookup[frame[i]]) << length;
    ASSERT_EQ(guarded[length], 0xDEADBEEF) << length;
  }
}

// A canvas takes red, green, blue and alpha bytes in memory order: the kept
// frame gives them so, before and after a new colour table, where the
// window's frame gives 0xAARRGGBB.
TEST_F(PresentTest, TheKeptFrameInACanvasesByteOrder) {
  dac_set_register(7, 63, 31, 1);
  FrameBuffer frame{};
  frame[1234] = 7;
  hosts::ArgbFrame argb;
  hosts::ArgbFrame rgba(hosts::ChannelOrder::rgba_bytes);
  const auto bytes_at = [&](std::size_t i) {
    std::array<std::uint8_t, 4> bytes{};
    std::memcpy(bytes.data(), &rgba.pixels()[i], bytes.size());
    return bytes;
  };
  for (const std::uint8_t green : {31, 62}) {
    dac_set_register(7, 63, green, 1);
    argb.update(frame, dac());
    rgba.update(frame, dac());
    const std::uint8_t g = dac_to_8bit(green);
    EXPECT_EQ(argb.pixels()[1234], 0xFFFF0004u | std::uint32_t{g} << 8);
    EXPECT_EQ(bytes_at(1234), (std::array<std::uint8_t, 4>{255, g, 4, 255}));
    EXPECT_EQ(bytes_at(0), (std::array<std::uint8_t, 4>{0, 0, 0, 255}));
  }
}

}  // namespace
