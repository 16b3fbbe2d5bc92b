#include "mode13/images/png_writer.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "shared/temp_dir_fixture.hpp"
#include "tools/decoded_png.hpp"

namespace {

using mode13::Capture;

using PngWriter = mode13_test::TempDirTest;

// Every index in every position class and every 6-bit level, so a wrong
// scaling, a swapped channel or a packed bit depth shows.
Capture every_index_and_level() {
  Capture capture;
  for (std::size_t i = 0; i < capture.pixels.size(); ++i) {
    capture.pixels[i] = static_cast<std::uint8_t>(i * 7 + i / 320);
  }
  for (std::size_t i = 0; i < capture.dac.size(); ++i) {
    capture.dac[i] = {static_cast<std::uint8_t>(i % 64), static_cast<std::uint8_t>((i + 21) % 64),
                      static_cast<std::uint8_t>((63 - i) % 64)};
  }
  return capture;
}

TEST_F(PngWriter, WritesIndicesAndTheScaledColourTable) {
  const Capture capture = every_index_and_level();
  const std::string path = this->path("shot.png");
  ASSERT_EQ(mode13::save_png(capture, path), std::nullopt);

  const auto png = mode13_test::decode_png(path);
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(png.width, 320u);
  EXPECT_EQ(png.height, 200u);
  EXPECT_EQ(png.bit_depth, 8);
  EXPECT_EQ(png.color_type, PNG_COLOR_TYPE_PALETTE);
  ASSERT_EQ(png.palette.size(), 256u);
  for (std::size_t i = 0; i < 256; ++i) {
    const auto& e = capture.dac[i];
    const std::array<std::uint8_t, 3> expected{pc::dac_to_8bit(e.red), pc::dac_to_8bit(e.green),
                                               pc::dac_to_8bit(e.blue)};
    EXPECT_EQ(png.palette[i], expected) << "entry " << i;
  }
  EXPECT_TRUE(std::equal(png.pixels.begin(), png.pixels.end(), capture.pixels.begin(),
                         capture.pixels.end()));
  // Nothing but the picture is left in the directory.
  EXPECT_EQ(files().size(), 1u);
}

}  // namespace
