/*
 * Checks the boxes reported for what changed between one frame and the next, first in the 320 by
 * 200 frame and then in its scaled picture, against slower answers worked out pixel by pixel or by
 * a full scale. One FrameDamage or ScaledPicture is kept through many calls, because each answer
 * depends on the frame given before: the first call reports the whole, a later one the difference.
 * The random tests change the frame with scribble from a fixed seed, so a failing round comes back
 * on the next run. The last test covers a picture too large for its buffer and the call that
 * follows it.
 */
#include "mode13/hosts/shared/damage.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <span>
#include <utility>
#include <vector>

#include "mode13/hosts/shared/present.hpp"
#include "mode13/hosts/shared/sharp_scale.hpp"

namespace hosts {
namespace {

constexpr ScreenRect whole_frame{0, 0, pc::screen_width, pc::screen_height};

// The right and bottom edges are outside: a box {3, 1, 1, 1} holds the pixel 3,1 and no other.
bool inside(const ScreenRect& r, int x, int y) {
  return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

// A few random boxes of new bytes, now and then a lone pixel; sometimes nothing.
void scribble(pc::FrameBuffer& frame, std::mt19937& rng) {
  auto in = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const int boxes = in(0, 4);
  for (int b = 0; b < boxes; ++b) {
    const int x = in(0, 319), y = in(0, 199);
    const int w = in(1, 40), h = in(1, 30);
    // Boxes are cut at the frame's edges: one at x 310 and 40 wide stops after column 319 instead
    // of running on into the next row.
    for (int row = y; row < std::min(y + h, 200); ++row) {
      for (int col = x; col < std::min(x + w, 320); ++col) {
        // The random byte may equal the old one, so a pixel in a scribbled box need not have
        // changed. The tests therefore compare frames and do not rely on these boxes.
        frame[static_cast<std::size_t>(row * 320 + col)] = static_cast<std::uint8_t>(rng());
      }
    }
  }
  if (in(0, 2) == 0) frame[static_cast<std::size_t>(in(0, 63999))] ^= 0x5A;
}

// The exclusive or always gives a different byte, so a flipped pixel is sure to count as changed
// against the frame before.
void flip(pc::FrameBuffer& frame, int x, int y) {
  frame[static_cast<std::size_t>(y * pc::screen_width + x)] ^= 1;
}

TEST(FrameDamage, FirstFrameIsWholeThenTheBoxOfWhatChanged) {
  FrameDamage damage;
  pc::FrameBuffer frame{};
  EXPECT_EQ(damage.update(frame), std::vector<ScreenRect>{whole_frame});
  EXPECT_TRUE(damage.update(frame).empty());

  using Points = std::vector<std::pair<int, int>>;
  struct Case {
    Points changed;
    std::vector<ScreenRect> expected;
  };
  // The cases run on one frame and one FrameDamage, so each is measured from the frame the last
  // one left. In the third, columns 7 to 8 and rows 3 to 5 give the box 7,3 of 2 by 3, though two
  // of its corners did not change. In the last, the two pixels touch but stay two boxes, as boxes
  // do not join across bands.
  const Case cases[] = {
      {{{0, 0}}, {{0, 0, 1, 1}}},
      {{{319, 199}}, {{319, 199, 1, 1}}},
      // One band, neighbouring groups: one box across them.
      {{{7, 3}, {8, 5}}, {{7, 3, 2, 3}}},
      // One band, an unchanged group between: two boxes, each as tight.
      {{{3, 1}, {20, 6}}, {{3, 1, 1, 1}, {20, 6, 1, 1}}},
      // Rows 7 and 8 lie in two bands.
      {{{100, 7}, {100, 8}}, {{100, 7, 1, 1}, {100, 8, 1, 1}}},
  };
  for (const Case& c : cases) {
    for (auto [x, y] : c.changed) flip(frame, x, y);
    EXPECT_EQ(damage.update(frame), c.expected) << c.changed[0].first << "," << c.changed[0].second;
    EXPECT_TRUE(damage.update(frame).empty());
  }

  // The frame is the same as in the last call, which reported nothing; after a reset it must be
  // reported whole again.
  damage.reset();
  EXPECT_EQ(damage.update(frame), std::vector<ScreenRect>{whole_frame});
}

// Every changed pixel lies in exactly one box, and each edge of every box
// holds a changed pixel, so no box is larger than it needs to be.
TEST(FrameDamage, RandomChangesAreCoveredOnceByTightBoxes) {
  std::mt19937 rng(77);
  FrameDamage damage;
  pc::FrameBuffer frame{};
  // Uses up the whole-frame answer of the first call. Without it round 0 would get that box, whose
  // edges need not hold a changed pixel.
  damage.update(frame);
  for (int round = 0; round < 200; ++round) {
    const pc::FrameBuffer before = frame;
    scribble(frame, rng);
    const std::vector<ScreenRect>& boxes = damage.update(frame);
    const auto changed = [&](int x, int y) {
      const auto i = static_cast<std::size_t>(y * pc::screen_width + x);
      return frame[i] != before[i];
    };
    std::vector<int> holding(pc::frame_buffer_size, 0);
    for (const ScreenRect& r : boxes) {
      for (int y = r.y; y < r.y + r.h; ++y) {
        for (int x = r.x; x < r.x + r.w; ++x) ++holding[static_cast<std::size_t>(y * 320 + x)];
      }
    }
    for (int y = 0; y < pc::screen_height; ++y) {
      for (int x = 0; x < pc::screen_width; ++x) {
        const int n = holding[static_cast<std::size_t>(y * 320 + x)];
        // Unchanged pixels may lie in a box, but not in two, so this also catches boxes that
        // overlap where nothing changed.
        ASSERT_TRUE(changed(x, y) ? n == 1 : n <= 1) << x << "," << y << " round " << round;
      }
    }
    for (const ScreenRect& r : boxes) {
      bool left = false, right = false, top = false, bottom = false;
      for (int y = r.y; y < r.y + r.h; ++y) {
        left = left || changed(r.x, y);
        right = right || changed(r.x + r.w - 1, y);
      }
      for (int x = r.x; x < r.x + r.w; ++x) {
        top = top || changed(x, r.y);
        bottom = bottom || changed(x, r.y + r.h - 1);
      }
      ASSERT_TRUE(left && right && top && bottom) << r.x << "," << r.y << " " << r.w << "x" << r.h;
    }
  }
}

// A damage-driven picture ends every frame exactly as a full scale of that
// frame would, and says where it changed, over random frames and sizes;
// written past the cache for another process or not.
class ScaledPictureFor : public ::testing::TestWithParam<PictureReader> {};

INSTANTIATE_TEST_SUITE_P(Readers, ScaledPictureFor,
                         ::testing::Values(PictureReader::this_process,
                                           PictureReader::another_process),
                         [](const auto& info) {
                           // The names become part of the test names, where GoogleTest takes only
                           // letters, digits and underscores, and no name twice.
                           return info.param == PictureReader::this_process ? "ThisProcess"
                                                                            : "AnotherProcess";
                         });

TEST_P(ScaledPictureFor, MatchesAFullPresentAfterEveryFrame) {
  std::mt19937 rng(15);
  pc::DacPalette dac{};
  // Each colour part stays within the DAC's 0 to 63: entry 10 becomes 10, 70 & 63 = 6 and 130 & 63
  // = 2. Entries 64 apart start with the same colour, so a changed byte need not change the
  // picture.
  for (int i = 0; i < 256; ++i) {
    dac[i] = {static_cast<std::uint8_t>(i & 63), static_cast<std::uint8_t>(i * 7 & 63),
              static_cast<std::uint8_t>(i * 13 & 63)};
  }
  // Rows padded past the width or not, and pictures that start anywhere in
  // their buffer, as a window surface's picture between its bars does: what
  // is not the picture is left alone.
  struct Size {
    int w, h;
    std::size_t padding = 3;
    std::size_t offset = 0;  // of the picture in its buffer
  };
  for (const Size size : {Size{320, 200},
                          {641, 401},
                          {1280, 960},
                          {333, 1000},
                          {1000, 251},
                          {1280, 960, 0, 0},
                          {1000, 251, 8, 7},
                          {641, 401, 15, 3}}) {
    const auto w = static_cast<std::size_t>(size.w);
    const std::size_t pitch = w + size.padding;
    const UpscaleFactors factors = upscale_factors({0, 0, size.w, size.h}, 0);
    // Both buffers start with the same filler and are compared whole, so a write by just one of
    // them into the offset or the row padding shows up.
    std::vector<std::uint32_t> buffer(size.offset + pitch * static_cast<std::size_t>(size.h),
                                      0xDEADBEEF);
    const std::span<std::uint32_t> picture = std::span(buffer).subspan(size.offset);
    std::vector<std::uint32_t> expected_buffer = buffer, argb(pc::frame_buffer_size);
    const std::span<std::uint32_t> expected = std::span(expected_buffer).subspan(size.offset);
    ScaledPicture damaged(GetParam());
    SharpScaler full;
    pc::FrameBuffer frame{};
    for (int round = 0; round < 16; ++round) {
      scribble(frame, rng);
      // In rounds 6 and 13 one palette entry changes too, which can recolour pixels whose bytes
      // stayed the same; comparing frame bytes alone would miss them.
      if (round % 7 == 6) dac[rng() % 256].red ^= 1;
      const std::vector<std::uint32_t> before(picture.begin(), picture.end());
      const std::vector<ScreenRect>& changed =
          damaged.update(frame, dac, picture, size.w, size.h, pitch, factors, false);
      frame_to_argb(frame, dac, argb);
      ASSERT_TRUE(full.scale(argb, factors, expected, size.w, size.h, pitch));
      ASSERT_TRUE(buffer == expected_buffer) << size.w << "x" << size.h << " round " << round;
      for (std::size_t i = 0; i < picture.size(); ++i) {
        if (picture[i] == before[i]) continue;
        // Positions count in rows of pitch, not width: at 333 wide with 3 of padding, index 1000
        // is x 328, y 2. Boxes may cover unchanged pixels here; what fails is a change outside
        // them all.
        const int x = static_cast<int>(i % pitch), y = static_cast<int>(i / pitch);
        bool covered = false;
        for (const ScreenRect& r : changed) covered = covered || inside(r, x, y);
        ASSERT_TRUE(covered) << "pixel " << x << "," << y << " changed unreported";
      }
    }
    EXPECT_TRUE(damaged.update(frame, dac, picture, size.w, size.h, pitch, factors, false).empty());
    // With the last argument true the whole picture is reported though nothing changed, in the
    // picture's own coordinates, without its offset in the buffer.
    EXPECT_EQ(damaged.update(frame, dac, picture, size.w, size.h, pitch, factors, true),
              (std::vector<ScreenRect>{{0, 0, size.w, size.h}}));
  }
}

TEST(ScaledPicture, RefusedSizesWriteNothingAndTheNextGoodOneRedraws) {
  pc::FrameBuffer frame{};
  frame[0] = 1;
  const pc::DacPalette dac{};
  ScaledPicture picture;
  std::vector<std::uint32_t> out(640 * 400, 7);
  // 640 by 401 needs 256640 pixels and the buffer holds 256000. The refusal must not count as the
  // first drawing, or the good size after it would report less than the whole.
  EXPECT_TRUE(picture.update(frame, dac, out, 640, 401, 640, {2, 2}, false).empty());
  EXPECT_EQ(out, std::vector<std::uint32_t>(640 * 400, 7));
  EXPECT_EQ(picture.update(frame, dac, out, 640, 400, 640, {2, 2}, false),
            (std::vector<ScreenRect>{{0, 0, 640, 400}}));
}

}  // namespace
}  // namespace hosts
