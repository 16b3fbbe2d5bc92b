/*
 * Checks a scaler that enlarges a 320 x 200 picture by whole factors and then filters it linearly
 * to the output size. Generated pictures go through it and the results are held against three
 * yardsticks: exact pixel repetition, the range of the neighbouring source colours, and a slow
 * floating-point version of the same two steps. The remaining tests cover refused arguments and
 * the pixels that must stay untouched. Each test keeps one scaler for its calls, so state left
 * from one size is exercised by the next.
 */
#include "mode13/hosts/shared/sharp_scale.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "mode13/pc/video.hpp"

namespace hosts {
namespace {

using Pixels = std::vector<std::uint32_t>;

// Opaque pixels of unrelated colours, so every seam has two different sides.
Pixels random_picture(std::uint32_t seed = 2024) {
  Pixels picture(pc::frame_buffer_size);
  std::uint32_t state = seed;
  for (auto& pixel : picture) {
    state = state * 1664525u + 1013904223u;
    // The shift drops the lowest bits, the least random ones of such a generator, and leaves the
    // top byte free for the opaque alpha. The same seed gives the same picture, so a failure can
    // be repeated.
    pixel = 0xFF000000u | state >> 8;
  }
  return picture;
}

// Channel 0 is the lowest byte and 3 the alpha. The shift binds tighter than the mask.
std::uint32_t channel(std::uint32_t pixel, int c) { return pixel >> (8 * c) & 0xFF; }

UpscaleFactors factors_for(int w, int h) { return upscale_factors(ScreenRect{0, 0, w, h}, 0); }

Pixels scaled(SharpScaler& scaler, const Pixels& source, UpscaleFactors factors, int w, int h) {
  Pixels out(static_cast<std::size_t>(w) * h);
  // An ASSERT needs a function returning void, so a refusal is recorded here and the caller goes
  // on with a picture of zeros.
  EXPECT_TRUE(scaler.scale(source, factors, out, w, h, static_cast<std::size_t>(w)));
  return out;
}

// The two steps as written: each source pixel repeated factors.x by
// factors.y times, then a linear filter sampling at each output pixel's
// centre, clamped at the edges, in floating point.
Pixels reference_scale(const Pixels& source, UpscaleFactors f, int w, int h) {
  const int uw = pc::screen_width * f.x, uh = pc::screen_height * f.y;
  Pixels up(static_cast<std::size_t>(uw) * uh);
  for (int y = 0; y < uh; ++y) {
    // Integer division does the repeating: with a factor of 4, columns 0 to 3 read source column 0
    // and column 4 reads column 1.
    for (int x = 0; x < uw; ++x) up[y * uw + x] = source[y / f.y * pc::screen_width + x / f.x];
  }
  Pixels out(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    // The halves convert between pixel centres and indices, so equal sizes give v = y and no
    // blending. Going from 400 rows to 960, the first v is about -0.29: floor gives -1, where a
    // plain cast would give 0, and both rows clamp to 0, blending the edge row with itself.
    const double v = (y + 0.5) * uh / h - 0.5;
    const int y0 = std::clamp(static_cast<int>(std::floor(v)), 0, uh - 1);
    const int y1 = std::clamp(static_cast<int>(std::floor(v)) + 1, 0, uh - 1);
    const double ty = v - std::floor(v);
    for (int x = 0; x < w; ++x) {
      const double u = (x + 0.5) * uw / w - 0.5;
      const int x0 = std::clamp(static_cast<int>(std::floor(u)), 0, uw - 1);
      const int x1 = std::clamp(static_cast<int>(std::floor(u)) + 1, 0, uw - 1);
      const double tx = u - std::floor(u);
      std::uint32_t pixel = 0;
      for (int c = 0; c < 4; ++c) {
        const double top =
            channel(up[y0 * uw + x0], c) * (1 - tx) + channel(up[y0 * uw + x1], c) * tx;
        const double bottom =
            channel(up[y1 * uw + x0], c) * (1 - tx) + channel(up[y1 * uw + x1], c) * tx;
        pixel |= static_cast<std::uint32_t>(std::lround(top * (1 - ty) + bottom * ty)) << (8 * c);
      }
      out[static_cast<std::size_t>(y) * w + x] = pixel;
    }
  }
  return out;
}

struct Size {
  int w;
  int h;
};

// Here the enlarged picture already has the output's size, so the filter lands on pixel centres
// and must change nothing. 640 x 600 and 1280 x 1000 use different factors across and down (2 x 3
// and 4 x 5), which would expose swapped axes.
TEST(SharpScale, IntegerScalesAreNearestNeighbourExactly) {
  const Pixels source = random_picture();
  SharpScaler scaler;
  for (const Size size :
       {Size{320, 200}, Size{640, 400}, Size{960, 600}, Size{640, 600}, Size{1280, 1000}}) {
    SCOPED_TRACE(testing::Message() << size.w << " x " << size.h);
    const Pixels out = scaled(scaler, source, factors_for(size.w, size.h), size.w, size.h);
    const int kx = size.w / pc::screen_width, ky = size.h / pc::screen_height;
    for (int y = 0; y < size.h; ++y) {
      for (int x = 0; x < size.w; ++x) {
        ASSERT_EQ(out[y * size.w + x], source[y / ky * pc::screen_width + x / kx])
            << x << ", " << y;
      }
    }
  }
}

// The source pixels an output pixel may draw on along one axis: the one
// under its centre, or the two either side of a seam within half an
// upscaled pixel of it.
std::vector<int> sides(int i, int count, int source_size, int factor) {
  const double centre = (i + 0.5) * source_size / count;
  const double seam = std::round(centre);
  // With 320 source pixels, 1000 outputs and a factor of 4, output 2 has its centre at 0.8, 0.2
  // from seam 1 and beyond the 0.125 reach, so it is source pixel 0 alone. Output 3 is at 1.12,
  // within reach, and may mix 0 and 1. The picture's outer edges are no seams, having one side.
  // The tiny allowance counts centres on the limit as blended despite rounding.
  if (seam > 0 && seam < source_size && std::abs(centre - seam) <= 0.5 / factor + 1e-9) {
    return {static_cast<int>(seam) - 1, static_cast<int>(seam)};
  }
  return {std::clamp(static_cast<int>(centre), 0, source_size - 1)};
}

TEST(SharpScale, OnlySeamsBlendAndThenBetweenTheirNeighbours) {
  const Pixels source = random_picture();
  SharpScaler scaler;
  for (const Size size : {Size{1000, 750}, Size{1003, 707}, Size{1280, 960}, Size{400, 300}}) {
    SCOPED_TRACE(testing::Message() << size.w << " x " << size.h);
    const UpscaleFactors f = factors_for(size.w, size.h);
    const Pixels out = scaled(scaler, source, f, size.w, size.h);
    for (int y = 0; y < size.h; ++y) {
      const std::vector<int> rows = sides(y, size.h, pc::screen_height, f.y);
      for (int x = 0; x < size.w; ++x) {
        const std::vector<int> columns = sides(x, size.w, pc::screen_width, f.x);
        const std::uint32_t pixel = out[static_cast<std::size_t>(y) * size.w + x];
        // Away from seams on both axes the colour must be the source pixel's, bit for bit.
        if (rows.size() == 1 && columns.size() == 1) {
          ASSERT_EQ(pixel, source[rows[0] * pc::screen_width + columns[0]]) << x << ", " << y;
          continue;
        }
        for (int c = 0; c < 4; ++c) {
          // Where a row seam and a column seam cross, four source pixels count. A weighted mean
          // cannot leave the range of its inputs, so this holds whatever the weights are.
          std::uint32_t low = 255, high = 0;
          for (const int r : rows) {
            for (const int col : columns) {
              low = std::min(low, channel(source[r * pc::screen_width + col], c));
              high = std::max(high, channel(source[r * pc::screen_width + col], c));
            }
          }
          ASSERT_GE(channel(pixel, c), low) << x << ", " << y << " channel " << c;
          ASSERT_LE(channel(pixel, c), high) << x << ", " << y << " channel " << c;
        }
      }
    }
  }
}

// One scaler through every size in turn, so its cached tables must follow
// each change of size and of factors; a new picture each time, as each
// frame is.
TEST(SharpScale, MatchesTheTwoStepReferenceWithinOneLevel) {
  struct Case {
    Size size;
    UpscaleFactors factors;
  };
  const Case cases[] = {
      {{1000, 750}, factors_for(1000, 750)},
      {{1003, 707}, factors_for(1003, 707)},
      {{640, 480}, factors_for(640, 480)},
      {{1280, 960}, factors_for(1280, 960)},
      {{321, 201}, factors_for(321, 201)},
      {{1280, 960}, {2, 2}},  // as with a small texture limit
      {{1, 1}, {1, 1}},
      {{319, 1}, {1, 1}},  // one row again: it must be read from the new picture
      {{7, 5}, {1, 1}},
      {{319, 3}, {1, 1}},
      {{5120, 3}, {16, 1}},
  };
  SharpScaler scaler;
  std::uint32_t seed = 1;
  // The order matters: large and small sizes alternate, and 1280 x 960 comes twice with different
  // factors, so tables chosen by size alone would be caught.
  for (const Case& c : cases) {
    const Pixels source = random_picture(seed++);
    SCOPED_TRACE(testing::Message()
                 << c.size.w << " x " << c.size.h << " by " << c.factors.x << " x " << c.factors.y);
    const Pixels out = scaled(scaler, source, c.factors, c.size.w, c.size.h);
    const Pixels expected = reference_scale(source, c.factors, c.size.w, c.size.h);
    int worst = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
      for (int ch = 0; ch < 4; ++ch) {
        // The channels are unsigned, so they are made signed before subtracting; otherwise a small
        // negative difference would wrap to a huge one.
        worst = std::max(worst, std::abs(static_cast<int>(channel(out[i], ch)) -
                                         static_cast<int>(channel(expected[i], ch))));
      }
    }
    EXPECT_LE(worst, 1);
  }
}

TEST(SharpScale, RefusesWhatDoesNotFitAndWritesNothing) {
  const Pixels source = random_picture();
  const Pixels short_source(pc::frame_buffer_size - 1, 0xFFFFFFFFu);
  struct Case {
    const char* what;
    const Pixels* source;
    int w, h;
    std::size_t pitch, out_size;
  };
  // The last row needs no padding, so the room needed is (h - 1) * pitch + w. With a pitch of 5,
  // four rows of 4 need 3 * 5 + 4 = 19 pixels, and 18 are refused.
  const Case cases[] = {
      {"short source", &short_source, 4, 4, 4, 16},
      {"zero width", &source, 0, 4, 4, 16},
      {"negative height", &source, 4, -1, 4, 16},
      {"pitch below width", &source, 4, 4, 3, 16},
      {"one pixel short", &source, 4, 4, 5, 18},
      {"pitch too far", &source, 4, 2, SIZE_MAX / 2, 16},
  };
  SharpScaler scaler;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pixels out(c.out_size, 0x12345678u);
    EXPECT_FALSE(scaler.scale(*c.source, {1, 1}, out, c.w, c.h, c.pitch));
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](auto p) { return p == 0x12345678u; }));
  }
}

TEST(SharpScale, LeavesThePitchPaddingAndPixelsBeyondTheLargestSizeAlone) {
  const Pixels source = random_picture();
  SharpScaler scaler;
  constexpr std::uint32_t untouched = 0x12345678u;

  // That is 6 * 10 + 7 = 67 pixels, the least that fits, as the last row ends without its padding.
  Pixels padded(10 * 7 - 3, untouched);  // 7 rows of 7 pixels, 10 apart
  ASSERT_TRUE(scaler.scale(source, {1, 1}, padded, 7, 7, 10));
  const Pixels tight = scaled(scaler, source, {1, 1}, 7, 7);
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 10 && y * 10 + x < static_cast<int>(padded.size()); ++x) {
      const std::uint32_t pixel = padded[y * 10 + x];
      EXPECT_EQ(pixel, x < 7 ? tight[y * 7 + x] : untouched) << x << ", " << y;
    }
  }

  const int wide = max_sharp_scale_size + 100;
  Pixels row(wide, untouched);
  ASSERT_TRUE(scaler.scale(source, {99, 0}, row, wide, 1, wide));
  // The picture is opaque, so a written pixel has alpha 0xFF and cannot equal the filler, whose
  // alpha is 0x12.
  EXPECT_NE(row[max_sharp_scale_size - 1], untouched);
  EXPECT_TRUE(std::all_of(row.begin() + max_sharp_scale_size, row.end(),
                          [](auto p) { return p == untouched; }));
  // Factors outside 1..16 are taken as the nearest of them.
  Pixels clamped(max_sharp_scale_size);
  ASSERT_TRUE(
      scaler.scale(source, {16, 1}, clamped, max_sharp_scale_size, 1, max_sharp_scale_size));
  // Compares just the length of the smaller buffer. Equality shows that {99, 0} acted as {16, 1},
  // and that the over-wide request was scaled to the largest size, not cropped from a wider
  // picture.
  EXPECT_TRUE(std::equal(clamped.begin(), clamped.end(), row.begin()));
}

}  // namespace
}  // namespace hosts
