/*
 * Draws pictures and bitmaps into the emulated video memory and checks the bytes left there, along
 * with the calls that read, mirror and flip pictures. Small cases give their expected pixels by
 * hand, while the random test compares each put with a plain pixel-by-pixel model. Clip window,
 * colour, write mode and mask all live in the shared gr_state, so a test sets them before it
 * draws. Many checks compare the screen with an all-zero frame and so need a blank screen to start
 * from.
 */
#include "mode13/raster/images.hpp"

#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <random>
#include <vector>

#include "mode13/pc/video.hpp"
#include "mode13/raster/surface.hpp"
#include "raster_test_support.hpp"

namespace {

using namespace raster;
using raster_test::changed_points;
using raster_test::expect_fast_matches_slow;
using raster_test::fill_noise;
using raster_test::pixel;
using ImagesTest = raster_test::RasterTest;
using Bytes = std::vector<std::uint8_t>;

// The random test casts round % 3 to this type, so the values must stay 0, 1 and 2.
enum class Put { Opaque, Transparent, Bits };

// Gives the three calls one signature so that tests can loop over them. Bits carries no colours of
// its own and takes gr_state.color, which has to be set first.
void put(Put kind, const Bytes& data, int x, int y, int w, int h) {
  const auto X = static_cast<std::int16_t>(x), Y = static_cast<std::int16_t>(y);
  const auto W = static_cast<std::int16_t>(w), H = static_cast<std::int16_t>(h);
  if (kind == Put::Opaque) gr_put_image(data, X, Y, W, H);
  if (kind == Put::Transparent) gr_put_image_transparent(data, X, Y, W, H);
  if (kind == Put::Bits) gr_put_bits(data, X, Y, W, H);
}

// The screen a put should leave, pixel by pixel from the picture's layout
// (stored row k on library row y + h - 1 - k), in Replace mode.
pc::FrameBuffer expected_after_put(Put kind, const Bytes& data, int x, int y, int w, int h,
                                   const ClipWindow& clip, std::uint8_t color) {
  // Starts from the current screen, so the model must be computed before the put it predicts.
  pc::FrameBuffer screen = pc::video_memory();
  // Bitmap rows are padded to whole bytes: 9 pixels take (9 + 7) / 8 = 2 bytes.
  const int stride = kind == Put::Bits ? (w + 7) / 8 : w;
  for (int k = 0; k < h; ++k) {
    for (int c = 0; c < w; ++c) {
      const int px = x + c, py = y + h - 1 - k;
      if (px < clip.x_min || px >= clip.x_end || py < clip.y_min || py >= clip.y_end) continue;
      // Library row 199 is the first row in memory. A pixel at (5, 198) is therefore at 1 * 320 +
      // 5 = 325.
      std::uint8_t& target = screen[static_cast<std::size_t>((199 - py) * 320 + px)];
      if (kind == Put::Bits) {
        // Column 8 reads the second byte of its row with mask 0x80. A clear bit leaves the old
        // pixel alone.
        if (data[static_cast<std::size_t>(k * stride + c / 8)] & (0x80 >> (c % 8))) target = color;
      } else {
        const std::uint8_t byte = data[static_cast<std::size_t>(k * w + c)];
        if (kind == Put::Opaque || byte != 0) target = byte;
      }
    }
  }
  return screen;
}

Bytes random_bytes(std::mt19937& rng, std::size_t n) {
  Bytes bytes(n);
  // About a third zeros, so transparency and clear bits both get exercised.
  for (auto& b : bytes) b = rng() % 3 == 0 ? 0 : static_cast<std::uint8_t>(rng());
  return bytes;
}

TEST_F(ImagesTest, PictureIsPlacedByItsBottomLeftCornerTopRowFirst) {
  const Bytes image{1, 2, 3, 4, 5, 6};
  gr_put_image(image, 10, 20, 3, 2);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(pixel(10 + c, 21), 1 + c);
    EXPECT_EQ(pixel(10 + c, 20), 4 + c);
  }
  // All six bytes are nonzero, so a stray write of a nonzero value anywhere would raise the count
  // above 6.
  EXPECT_EQ(changed_points(pc::FrameBuffer{}).size(), 6u);
}

TEST_F(ImagesTest, FullWidthRowShiftedOffEitherEdgeLosesOneByte) {
  Bytes row(320);
  std::iota(row.begin(), row.end(), 1);  // bytes 1..255, 0, 1, ... (never the background)
  for (std::uint8_t& b : row) b = b == 0 ? 7 : b;
  fill_noise(3);
  // These are the two pixels the shifted rows must not touch, saved while they still hold noise.
  const std::uint8_t col319 = pixel(319, 50), col0 = pixel(0, 60);

  // At x = -1 the first byte falls off the left edge, column c shows row[c + 1], and column 319
  // gets nothing.
  gr_put_image(row, -1, 50, 320, 1);
  for (int c = 0; c < 319; ++c) ASSERT_EQ(pixel(c, 50), row[c + 1]) << c;
  EXPECT_EQ(pixel(319, 50), col319);

  // At x = 1 the last byte is lost instead, and column 0 must keep its noise.
  gr_put_image(row, 1, 60, 320, 1);
  for (int c = 1; c < 320; ++c) ASSERT_EQ(pixel(c, 60), row[c - 1]) << c;
  EXPECT_EQ(pixel(0, 60), col0);
}

TEST_F(ImagesTest, PictureJustOutsideTheWindowWritesNothing) {
  // The window is half open, columns 50 to 99 and rows 60 to 119. A 20-wide picture at x = 30 ends
  // on column 49, one short of it.
  gr_set_clip(50, 60, 100, 120);
  const Bytes image(20 * 10, 9);
  struct Case {
    int x, y;
  };
  // x = x_end, x + w = x_min, y = y_end, y + h = y_min.
  for (const Case c : {Case{100, 80}, {30, 80}, {70, 120}, {70, 50}}) {
    for (Put kind : {Put::Opaque, Put::Transparent, Put::Bits}) {
      put(kind, image, c.x, c.y, 20, 10);
      EXPECT_TRUE(changed_points(pc::FrameBuffer{}).empty()) << c.x << "," << c.y;
    }
  }
}

TEST_F(ImagesTest, TransparentSkipsZerosOpaqueStoresThem) {
  fill_noise(5);
  const pc::FrameBuffer before = pc::video_memory();
  const Bytes zeros(7 * 4, 0);
  gr_put_image_transparent(zeros, 30, 30, 7, 4);
  EXPECT_TRUE(pc::video_memory() == before);
  gr_put_image(zeros, 30, 30, 7, 4);
  for (int y = 30; y < 34; ++y) {
    for (int x = 30; x < 37; ++x) EXPECT_EQ(pixel(x, y), 0);
  }
}

TEST_F(ImagesTest, XorModeAppliesToBitsOnly) {
  fill_noise(6);
  gr_state.write_mode = Xor;
  gr_state.color = 0x5A;
  const Bytes image{1, 2, 3, 4};
  gr_put_image(image, 0, 0, 2, 2);
  gr_put_image_transparent(image, 4, 0, 2, 2);
  // The first stored byte lands on the upper row with its value unchanged, although Xor mode and
  // colour 0x5A are set.
  EXPECT_EQ(pixel(0, 1), 1);
  EXPECT_EQ(pixel(5, 0), 4);

  const Bytes bits{0b10110000, 0b01100000, 0b11100000};  // 3 x 3
  for (int x : {100, -1}) {                              // inside, then straddling
    const pc::FrameBuffer before = pc::video_memory();
    gr_put_bits(bits, static_cast<std::int16_t>(x), 10, 3, 3);
    // The first put has to change something, or the check that the second one restores the screen
    // would prove nothing.
    EXPECT_FALSE(pc::video_memory() == before);
    gr_put_bits(bits, static_cast<std::int16_t>(x), 10, 3, 3);
    EXPECT_TRUE(pc::video_memory() == before) << x;
  }
}

TEST_F(ImagesTest, BitmapRowsTakeCeilWidthOverEightBytes) {
  gr_state.color = 4;
  // Width 3: bits 7, 6, 5; the low bits must be ignored.
  const Bytes narrow{0b10111111, 0b01011111};
  gr_put_bits(narrow, 0, 0, 3, 2);
  // The top row 101 sets columns 0 and 2 of row 1, and the bottom row 010 sets column 1 of row 0.
  EXPECT_EQ(changed_points(pc::FrameBuffer{}), (raster_test::Points{{0, 1}, {2, 1}, {1, 0}}));

  pc::video_memory().fill(0);
  // Width 9: bit 7 of each row's second byte is the ninth pixel.
  const Bytes wide{0x01, 0x80, 0x80, 0x7F};
  gr_put_bits(wide, 10, 10, 9, 2);
  // Bit 0 of 0x01 is the eighth pixel, x = 17, and bit 7 of the next byte is x = 18. In the lower
  // row 0x80 gives x = 10, and the seven set bits of 0x7F are padding.
  EXPECT_EQ(changed_points(pc::FrameBuffer{}), (raster_test::Points{{17, 11}, {18, 11}, {10, 10}}));
}

TEST_F(ImagesTest, ShortBuffersAndEmptySizesDrawNothing) {
  fill_noise(8);
  const pc::FrameBuffer before = pc::video_memory();
  // Each buffer is one byte short: 19 of 20 for the 5 x 4 picture, 7 of 8 for the 9 x 4 bitmap.
  // The whole put must be refused, not just its last row.
  const Bytes image(5 * 4 - 1, 9), bits(2 * 4 - 1, 0xFF);
  put(Put::Opaque, image, 10, 10, 5, 4);
  put(Put::Transparent, image, 10, 10, 5, 4);
  put(Put::Bits, bits, 10, 10, 9, 4);
  // -32768 is the lowest 16-bit value, and its negation does not fit in 16 bits.
  for (int size : {0, -1, -32768}) {
    for (Put kind : {Put::Opaque, Put::Transparent, Put::Bits}) {
      put(kind, Bytes(64, 9), 10, 10, size, 4);
      put(kind, Bytes(64, 9), 10, 10, 4, size);
    }
  }
  EXPECT_TRUE(pc::video_memory() == before);

  // The destination is too short for the first three calls and the source for the last one. The
  // 0xEE filling shows that none of them wrote a partial result.
  Bytes destination(5 * 4 - 1, 0xEE);
  gr_get_image(destination, 10, 10, 5, 4);
  gr_mirror_copy(Bytes(20, 1), destination, 5, 4);
  gr_flip_copy(Bytes(20, 1), destination, 5, 4);
  Bytes whole(20, 0xEE);
  gr_mirror_copy(Bytes(19, 1), whole, 5, 4);
  EXPECT_EQ(destination, Bytes(19, 0xEE));
  EXPECT_EQ(whole, Bytes(20, 0xEE));
}

TEST_F(ImagesTest, GetThenPutRestoresTheScreen) {
  fill_noise(9);
  Bytes saved(40 * 12);
  gr_get_image(saved, 100, 70, 40, 12);
  const pc::FrameBuffer before = pc::video_memory();
  // Wiping the screen makes sure the pixels found below come from the put.
  gr_clear(0);
  gr_put_image(saved, 100, 70, 40, 12);
  for (int y = 70; y < 82; ++y) {
    for (int x = 100; x < 140; ++x) ASSERT_EQ(pixel(x, y), before[(199 - y) * 320 + x]);
  }
  EXPECT_EQ(saved[0], gr_get_pixel(100, 81)) << "row 0 of the picture is its top row";
}

TEST_F(ImagesTest, ReadsOffTheScreenGiveZero) {
  pc::video_memory().fill(0x44);
  gr_set_clip(100, 100, 101, 101);  // reading ignores the window
  Bytes corner(4 * 3, 0xEE);
  gr_get_image(corner, -2, 198, 4, 3);  // columns -2..1, rows 198..200
  // The first stored row is library row 200, above the screen, so it is all zero. The other two
  // have zeros for columns -2 and -1, then the screen's 0x44.
  const Bytes expected{0, 0, 0, 0, 0, 0, 0x44, 0x44, 0, 0, 0x44, 0x44};
  EXPECT_EQ(corner, expected);
  Bytes far(6, 0xEE);
  gr_get_image(far, 30000, -30000, 3, 2);
  // Even with no overlap the buffer is filled with zeros, so a caller never sees its old contents.
  EXPECT_EQ(far, Bytes(6, 0));
  struct Case {
    int x, y;
    std::uint8_t value;
  };
  for (const Case c :
       {Case{0, 0, 0x44}, {319, 199, 0x44}, {-1, 0, 0}, {320, 5, 0}, {5, 200, 0}, {5, -1, 0}}) {
    EXPECT_EQ(gr_get_pixel(static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y)),
              c.value);
  }
}

TEST_F(ImagesTest, MirrorAndFlipCopies) {
  constexpr int w = 16, h = 9;
  // The bytes run from 0 to 143 without a repeat, so a misplaced one always shows.
  Bytes source(w * h);
  std::iota(source.begin(), source.end(), 0);
  Bytes mirrored(w * h), again(w * h), flipped(w * h);
  gr_mirror_copy(source, mirrored, w, h);
  EXPECT_EQ(mirrored[15], source[0]);
  // Column c moves to w - 1 - c, here 13 to 2 within row 3.
  EXPECT_EQ(mirrored[w * 3 + 2], source[w * 3 + 13]);
  gr_mirror_copy(mirrored, again, w, h);
  EXPECT_EQ(again, source);

  gr_flip_copy(source, flipped, w, h);
  EXPECT_TRUE(std::equal(source.begin(), source.begin() + w, flipped.begin() + 8 * w));
  EXPECT_EQ(flipped[4 * w + 5], source[4 * w + 5]) << "the middle row stays";

  // The same buffer as source and destination works in place.
  Bytes in_place = source;
  // Working in place needs pairs to be swapped, since a plain forward copy would read bytes it had
  // already overwritten.
  gr_mirror_copy(in_place, in_place, w, h);
  EXPECT_EQ(in_place, mirrored);
  in_place = source;
  gr_flip_copy(in_place, in_place, w, h);
  EXPECT_EQ(in_place, flipped);
}

// Random pictures, positions and windows: every put writes exactly what the
// pixel-by-pixel layout says, and its fast path agrees with its clipped path.
TEST_F(ImagesTest, RandomPutsMatchTheLayoutOnBothPaths) {
  std::mt19937 rng(1234);
  auto in = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 600; ++round) {
    fill_noise(static_cast<std::uint32_t>(round));
    // The far edges are drawn from x0 and y0 upwards, so a window may be empty but never reversed.
    const int x0 = in(0, 320), y0 = in(0, 200);
    gr_set_clip(static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y0),
                static_cast<std::int16_t>(in(x0, 320)), static_cast<std::int16_t>(in(y0, 200)));
    // Kinds repeat every 3 rounds and the full window every 4, so each kind meets the full window
    // once in 12 rounds.
    if (round % 4 == 0) gr_set_clip(0, 0, 320, 200);
    const int w = in(1, 60), h = in(1, 40);
    // The ranges reach far enough for a picture to miss the screen completely.
    const int x = in(-70, 330), y = in(-50, 210);
    const auto kind = static_cast<Put>(round % 3);
    const int stride = kind == Put::Bits ? (w + 7) / 8 : w;
    const Bytes data = random_bytes(rng, static_cast<std::size_t>(stride * h));
    gr_state.color = static_cast<std::int16_t>(in(1, 255));

    const auto expected = expected_after_put(kind, data, x, y, w, h, gr_state.clip,
                                             static_cast<std::uint8_t>(gr_state.color));
    expect_fast_matches_slow([&] { put(kind, data, x, y, w, h); });
    // Relies on expect_fast_matches_slow leaving the drawn result on the screen.
    ASSERT_TRUE(pc::video_memory() == expected)
        << "round " << round << " at " << x << "," << y << " size " << w << "x" << h;
  }
}

TEST_F(ImagesTest, BitsWithWriteModesAgreeOnBothPaths) {
  std::mt19937 rng(99);
  // A width of 20 takes 3 bytes a row, for 20 rows. This test only asks that both paths agree and
  // has no model of the mode arithmetic.
  const Bytes bits = random_bytes(rng, 3 * 20);
  for (std::int16_t mode : {Replace, And, Or, Xor}) {
    for (std::int16_t mask : {0x00FF, 0x000F}) {
      fill_noise(static_cast<std::uint32_t>(mode * 7 + mask));
      gr_state.write_mode = mode;
      gr_state.color_mask = mask;
      gr_state.color = 0xC3;
      expect_fast_matches_slow([&] { gr_put_bits(bits, 40, 40, 20, 20); });
    }
  }
}

}  // namespace
