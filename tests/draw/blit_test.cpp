/*
 * Checks copying between surfaces, from a surface to the screen and back. Copies between surfaces
 * are compared with expected_blit, a plain reference that decides each destination pixel by
 * itself. Copies to the screen are compared with the raster library's own image routines or with
 * points worked out by hand. The clip window in raster::gr_state and the video memory are global,
 * so the tests set them up before they draw.
 */
#include "mode13/raster/draw/blit.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "draw_test_support.hpp"
#include "mode13/raster/images.hpp"

namespace {

using namespace draw_test;
using draw::Blend;
using draw::Rect;
using draw::Surface;
using raster_test::pixel;
using BlitTest = DrawTest;

// A surface whose every pixel tells its place, with a colour-0 stripe
// every third column for the transparent blits.
Surface numbered(int w, int h) {
  Surface s(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Outside the stripes the value runs from 1 to 250 and is never 0, so only the stripes are
      // transparent. Pixel (4, 5), for example, is 1 + (28 + 65) % 250 = 94.
      s.set_pixel(x, y, x % 3 == 0 ? 0 : static_cast<std::uint8_t>(1 + (x * 7 + y * 13) % 250));
    }
  }
  return s;
}

// The blit rule, one destination pixel at a time: the source pixel that
// lands there, if it lies in `part` and in the source.
std::optional<std::uint8_t> source_for(const Surface& from, Rect part, int x, int y, int dx,
                                       int dy) {
  // Widened before subtracting, because the placements include the ends of int: with x at
  // -2147483648, even dx = 0 gives 2147483648, which an int cannot hold.
  const long long sx = static_cast<long long>(dx) - x + part.x;
  const long long sy = static_cast<long long>(dy) - y + part.y;
  // The part's far edges are exclusive, so a zero or negative width or height leaves no pixel that
  // passes.
  if (sx < part.x || sx >= static_cast<long long>(part.x) + part.width || sy < part.y ||
      sy >= static_cast<long long>(part.y) + part.height || sx < 0 || sx >= from.width() ||
      sy < 0 || sy >= from.height()) {
    return std::nullopt;
  }
  return from.pixel(static_cast<int>(sx), static_cast<int>(sy));
}

Surface expected_blit(const Surface& from, Rect part, const Surface& to, int x, int y,
                      Blend blend) {
  // Starting from a copy keeps the destination wherever nothing lands, and under index 0 when the
  // blit is transparent.
  Surface out = to;
  for (int dy = 0; dy < to.height(); ++dy) {
    for (int dx = 0; dx < to.width(); ++dx) {
      const auto s = source_for(from, part, x, y, dx, dy);
      if (s && (blend == Blend::Opaque || *s != 0)) out.set_pixel(dx, dy, *s);
    }
  }
  return out;
}

struct Placement {
  Rect part;
  // Where the part's lower left corner lands, even if that corner is outside the source: for the
  // part at (-10, -10) placed at (2, 2), source pixel (0, 0) lands at (12, 12).
  int x, y;
};

// Inside, across each edge of source and destination, parts reaching past
// the source, empty and negative sizes, and coordinates at int's ends.
const Placement placements[] = {
    {{0, 0, 23, 17}, 5, 4},
    {{0, 0, 23, 17}, -7, 3},
    {{0, 0, 23, 17}, 30, 20},
    {{0, 0, 23, 17}, 3, -10},
    {{4, 5, 6, 7}, 0, 0},
    {{-10, -10, 100, 100}, 2, 2},
    {{20, 12, 10, 10}, 1, 1},
    {{0, 0, 0, 5}, 3, 3},
    {{0, 0, 5, -1}, 3, 3},
    {{0, 0, 23, 17}, 2147483647, 0},
    {{0, 0, 23, 17}, -2147483647 - 1, -2147483647 - 1},
    {{-2147483647 - 1, 0, 2147483647, 17}, 0, 0},
};

TEST_F(BlitTest, SurfacesAreAddressedFromTheBottomLeftTopRowStoredFirst) {
  Surface s(3, 2, 7);
  s.set_pixel(0, 1, 1);  // top-left
  s.set_pixel(2, 0, 2);  // bottom-right
  s.set_pixel(3, 0, 9);  // outside: ignored
  // Storage starts with the top row, so the pixel set at y = 1 comes first and the one at y = 0
  // last.
  EXPECT_EQ(std::vector<std::uint8_t>(s.pixels().begin(), s.pixels().end()),
            (std::vector<std::uint8_t>{1, 7, 7, 7, 7, 2}));
  EXPECT_EQ(s.pixel(-1, 0), 0);
  EXPECT_TRUE(Surface(0, 5).empty());
  // Zero or negative sides make an empty surface, while a side that is too long throws.
  EXPECT_TRUE(Surface(-3, -3).empty());
  EXPECT_THROW(Surface(Surface::max_side + 1, 1), std::length_error);
  const std::uint8_t rows[] = {1, 2, 3, 4};
  // The first row given is the top one, so the bottom left pixel is 3, the start of the second
  // row.
  EXPECT_EQ(Surface(rows, 2, 2).pixel(0, 0), 3);
  // A 3 by 2 surface needs six bytes and only four are given.
  EXPECT_THROW(Surface(rows, 3, 2), std::invalid_argument);
}

TEST_F(BlitTest, BetweenSurfacesOnlyWhatLiesInBoth) {
  const Surface from = numbered(23, 17);
  for (const Blend blend : {Blend::Opaque, Blend::Transparent}) {
    for (const Placement& p : placements) {
      Surface to(31, 19, 0xEE);
      // Worked out before the blit, which changes the destination.
      const Surface expected = expected_blit(from, p.part, to, p.x, p.y, blend);
      draw::blit(from, p.part, to, p.x, p.y, blend);
      EXPECT_EQ(to, expected) << p.part.x << "," << p.part.y << " to " << p.x << "," << p.y;
    }
  }
}

TEST_F(BlitTest, ToTheScreenInsideTheClipWindowAsRasterImagesArePut) {
  const Surface from = numbered(23, 17);
  for (const raster::ClipWindow clip : clip_windows) {
    for (const Blend blend : {Blend::Opaque, Blend::Transparent}) {
      for (const int x : {-10, 0, 100, 300, 310}) {
        for (const int y : {-5, 0, 95, 190}) {
          raster::gr_state.clip = clip;
          raster_test::fill_noise(5);
          // Both routines must draw over the same noise, so the screen is saved here and put back
          // before the second one. Noise also shows up pixels that a transparent blit should have
          // left alone.
          const pc::FrameBuffer before = pc::video_memory();
          draw::blit_to_screen(from, x, y, blend);
          const pc::FrameBuffer ours = pc::video_memory();
          pc::video_memory() = before;
          const auto put =
              blend == Blend::Opaque ? raster::gr_put_image : raster::gr_put_image_transparent;
          put(from.pixels(), static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 23, 17);
          EXPECT_TRUE(ours == pc::video_memory()) << x << "," << y << " clip " << clip.x_min;
        }
      }
    }
  }
}

TEST_F(BlitTest, APartOfASurfaceToTheScreen) {
  const Surface from = numbered(23, 17);
  raster::gr_set_clip(10, 10, 310, 190);
  draw::blit_to_screen(from, {4, 5, 6, 7}, 8, 185);
  // Source (4, 5) lands at (8, 185); rows from 190 up and columns below 10 are cut.
  Points expected;
  for (int y = 185; y < 190; ++y) {
    for (int x = 10; x < 14; ++x) {
      // The clear screen is all zero, so drawn() cannot see pixels copied with index 0. Source
      // columns 6 and 9 are such stripes, at screen columns 10 and 13.
      if (from.pixel(x - 4, y - 180) != 0) expected.insert({x, y});
      EXPECT_EQ(pixel(x, y), from.pixel(x - 4, y - 180));
    }
  }
  EXPECT_EQ(drawn(), expected);
}

TEST_F(BlitTest, OverlappingCopiesWithinOneSurfaceReadTheSourceAsItWas) {
  for (const Blend blend : {Blend::Opaque, Blend::Transparent}) {
    for (const auto& [dx, dy] :
         {std::pair{3, 2}, std::pair{-3, -2}, std::pair{0, 5}, std::pair{5, 0}, std::pair{-1, 4}}) {
      Surface s = numbered(23, 17);
      // The expected result is taken from this untouched copy. The shifts go up, down, left and
      // right, so a copy with one fixed order of rows or columns would at some point read pixels
      // it had already overwritten.
      const Surface copy = s;
      const Rect part{2, 2, 15, 11};
      const Surface expected = expected_blit(copy, part, s, 2 + dx, 2 + dy, blend);
      draw::blit(s, part, s, 2 + dx, 2 + dy, blend);
      EXPECT_EQ(s, expected) << dx << "," << dy;
    }
  }
}

TEST_F(BlitTest, ScreenReadBackIgnoresTheClipWindow) {
  raster_test::fill_noise(11);
  raster::gr_set_clip(100, 100, 101, 101);
  Surface grabbed(30, 20, 0xEE);
  draw::copy_from_screen({310, 190, 30, 20}, grabbed, 0, 0);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 30; ++x) {
      // The screen ends at 320 by 200, so only 10 columns and 10 rows of the requested part exist.
      // The rest of the surface must keep its 0xEE.
      const bool on_screen = x < 10 && y < 10;
      EXPECT_EQ(grabbed.pixel(x, y), on_screen ? pixel(310 + x, 190 + y) : 0xEE) << x << "," << y;
    }
  }
}

TEST_F(BlitTest, FastRowsMatchThePixelRule) {
  // Widths round the 16-byte chunks of the transparent rows.
  for (const int w : {1, 15, 16, 17, 33, 320}) {
    const Surface from = numbered(w, 9);
    raster_test::fill_noise(static_cast<std::uint32_t>(w));
    for (const Blend blend : {Blend::Opaque, Blend::Transparent}) {
      raster_test::expect_fast_matches_slow([&] {
        draw::blit_to_screen(from, 0, 50, blend);
        // Runs over the right edge: width 33 starts at 304 and shows 16 columns, while width 1
        // starts at 320 and shows none.
        draw::blit_to_screen(from, 320 - w / 2, 150, blend);
      });
    }
  }
}

}  // namespace
