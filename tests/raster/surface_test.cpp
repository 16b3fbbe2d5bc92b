/*
 * Checks the mapping from (x, y) to a frame buffer offset, the values gr_prepare derives, how a
 * pixel write combines with mode and mask, the clip window, mode switches, retrace waits and the
 * library reset. What is tested lives in globals, chiefly gr_state and pc::video_memory(), so a
 * test sets the fields it depends on before it draws. Tests that call gr_write_pixel directly run
 * gr_prepare first, while the drawing operations are expected to run it themselves. The drawings
 * table feeds two tests, so an operation added there is checked for its derived state and for its
 * clipping.
 */
#include "mode13/raster/surface.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string_view>

#include "mode13/pc/host/machine.hpp"
#include "mode13/pc/video.hpp"
#include "mode13/raster/fills.hpp"
#include "mode13/raster/images.hpp"
#include "mode13/raster/lines.hpp"
#include "mode13/raster/palette.hpp"
#include "mode13/raster/random_clock.hpp"
#include "raster_test_support.hpp"

namespace {

using namespace raster;
using raster_test::changed_points;
using raster_test::pixel;
using SurfaceTest = raster_test::RasterTest;

// Every drawing operation once, each over the point (100, 100) and its
// neighbours, with nonzero pixels and set bits.
struct Drawing {
  const char* name;
  std::function<void()> draw;
};
const std::array<std::uint8_t, 9> nine_pixels{1, 2, 3, 4, 5, 6, 7, 8, 9};
// 0xE0 is 1110 0000, so the top three bits fill a whole row of a bitmap three pixels wide.
const std::array<std::uint8_t, 3> three_bit_rows{0xE0, 0xE0, 0xE0};
// An entry has to set (100, 100) itself, not just points near it, because the window test shrinks
// the window to that single pixel and expects it drawn.
const Drawing drawings[] = {
    {"gr_plot", [] { gr_plot(100, 100); }},
    {"gr_line", [] { gr_line(98, 99, 102, 101); }},
    {"gr_hline", [] { gr_hline(102, 98, 100); }},
    {"gr_vline", [] { gr_vline(100, 98, 102); }},
    {"gr_box", [] { gr_box(100, 100, 103, 103); }},
    {"gr_fill_rect", [] { gr_fill_rect(99, 99, 102, 102); }},
    {"gr_pattern_rect", [] { gr_pattern_rect(99, 99, 102, 102); }},
    {"gr_put_image", [] { gr_put_image(nine_pixels, 99, 99, 3, 3); }},
    {"gr_put_image_transparent", [] { gr_put_image_transparent(nine_pixels, 99, 99, 3, 3); }},
    {"gr_put_bits", [] { gr_put_bits(three_bit_rows, 99, 99, 3, 3); }},
};

TEST_F(SurfaceTest, RowOffsetsCountRowsUpFromTheBottomLine) {
  struct Corner {
    int x, y;
    std::size_t offset;
  };
  // Row y starts at (199 - y) * 320: the bottom left corner is 199 * 320 = 63680, and the top
  // right is 0 + 319.
  for (const Corner c : {Corner{0, 0, 63680}, {319, 0, 63999}, {0, 199, 0}, {319, 199, 319}}) {
    EXPECT_EQ(gr_row_offset[static_cast<std::size_t>(c.y)] + c.x, c.offset) << c.x << "," << c.y;
  }
  for (int y = 0; y < 200; ++y) EXPECT_EQ(gr_row_offset[y], (199 - y) * 320) << y;
}

TEST_F(SurfaceTest, WritePixelFollowsModeAndMask) {
  struct Case {
    std::int16_t mode;
    std::uint8_t expected;
  };
  // Mask 0x0F, colour 0xF6 on 0x3D; any mode outside 0, 2, 3 acts as And.
  const Case cases[] = {{Replace, 0x36}, {And, 0x34}, {Or, 0x3F}, {Xor, 0x3B}, {7, 0x34}};
  // The masked colour is 0x06 and the inverted mask 0xF0. Replace gives (0x3D & 0xF0) | 0x06 =
  // 0x36, And gives 0x3D & 0xF6 = 0x34, Or gives 0x3D | 0x06 = 0x3F, and Xor gives 0x3D ^ 0x06 =
  // 0x3B.
  for (const Case c : cases) {
    gr_state.color = 0xF6;
    gr_state.color_mask = 0x000F;
    gr_state.write_mode = c.mode;
    pc::video_memory()[1000] = 0x3D;
    gr_prepare();
    gr_write_pixel(1000);
    EXPECT_EQ(pc::video_memory()[1000], c.expected) << "mode " << c.mode;
  }
}

TEST_F(SurfaceTest, WritePixelIgnoresTheColoursHighByte) {
  gr_state.color = 0x01F6;
  gr_prepare();
  gr_write_pixel(63680);
  EXPECT_EQ(pixel(0, 0), 0xF6);
}

TEST_F(SurfaceTest, WritePixelIgnoresOffsetsPastTheScreen) {
  const pc::FrameBuffer before = pc::video_memory();
  gr_state.color = 9;
  gr_prepare();
  // 64000 is 320 * 200, the first offset after the last pixel, and 65535 is the largest a 16-bit
  // offset can hold.
  for (std::uint16_t offset : {64000, 65535}) gr_write_pixel(offset);
  EXPECT_TRUE(pc::video_memory() == before);
}

TEST_F(SurfaceTest, PrepareDerivesMasksAndSlowPath) {
  struct Case {
    std::int16_t mask, mode;
    bool slow;
  };
  // Only Replace with all eight low mask bits set takes the fast path. Mask 0x01FF stays fast
  // although its inv_mask is 0x0100, so the choice must rest on the low byte. For mask 0x00FE the
  // derived values are inv_mask 0x0001, masked_color 0x0034 and color_or_inv_mask 0x1235.
  const Case cases[] = {{0x00FF, 0, false}, {0x00FE, 0, true}, {0x00FF, 1, true},
                        {0x00FF, 2, true},  {0x00FF, 3, true}, {0x01FF, 0, false}};
  for (const Case c : cases) {
    gr_state.color = 0x1234;
    gr_state.color_mask = c.mask;
    gr_state.write_mode = c.mode;
    gr_prepare();
    EXPECT_EQ(gr_state.inv_mask, c.mask ^ 0x00FF);
    EXPECT_EQ(gr_state.masked_color, 0x1234 & c.mask);
    EXPECT_EQ(gr_state.color_or_inv_mask, 0x1234 | (c.mask ^ 0x00FF));
    EXPECT_EQ(gr_state.slow_path != 0, c.slow) << std::hex << c.mask << " mode " << c.mode;
  }
}

// The derived fields hold gr_prepare's values after every operation that
// runs it, whatever a caller left in them, on the fast and the slow paths.
TEST_F(SurfaceTest, EveryDrawingOperationLeavesThePreparedValues) {
  for (const std::int16_t mode : {Replace, Xor}) {
    for (const Drawing& d : drawings) {
      gr_state.color = 0x12C3;
      gr_state.write_mode = mode;
      gr_prepare();
      const DrawState prepared = gr_state;
      // None of the prepared values is 0x5A5A for this colour and full mask, so a drawing that
      // skipped gr_prepare would be caught by the comparisons below.
      gr_state.masked_color = gr_state.color_or_inv_mask = 0x5A5A;
      gr_state.inv_mask = gr_state.slow_path = 0x5A5A;
      d.draw();
      EXPECT_EQ(gr_state.masked_color, prepared.masked_color) << d.name;
      EXPECT_EQ(gr_state.color_or_inv_mask, prepared.color_or_inv_mask) << d.name;
      EXPECT_EQ(gr_state.inv_mask, prepared.inv_mask) << d.name;
      EXPECT_EQ(gr_state.slow_path, prepared.slow_path) << d.name << " mode " << mode;
    }
  }
}

// A window assigned directly between two calls holds for the second: the
// library keeps the window it last cut to the screen and must notice.
TEST_F(SurfaceTest, EveryDrawingOperationFollowsAWindowAssignedBetweenCalls) {
  gr_state.color = 15;
  for (const Drawing& d : drawings) {
    const pc::FrameBuffer blank{};
    pc::video_memory() = blank;
    d.draw();
    // The name is a char pointer, so the string_view makes this compare text and not addresses.
    const bool one_point = d.name == std::string_view("gr_plot");
    // This draw with the full window comes first so that the library has a cut window to keep,
    // which the assignments below then make stale.
    EXPECT_GT(changed_points(blank).size(), one_point ? 0u : 1u) << d.name;
    // The fields run x_min, x_end, y_min, y_end with the ends exclusive. The first window is the
    // single pixel (100, 100); the second reaches past the left and top of the screen, so it also
    // has to be cut.
    for (const ClipWindow w : {ClipWindow{100, 101, 100, 101}, ClipWindow{-9, 101, 100, 900}}) {
      pc::video_memory() = blank;
      gr_state.clip = w;
      d.draw();
      for (const auto& [x, y] : changed_points(blank)) {
        EXPECT_TRUE(x >= w.x_min && x < w.x_end && y >= w.y_min && y < w.y_end)
            << d.name << " drew (" << x << ", " << y << ")";
      }
      EXPECT_NE(pixel(100, 100), 0) << d.name;
    }
    // The next drawing's first call needs the full window again, or its count of changed points
    // would be too small.
    gr_state.clip = ClipWindow{};
  }
}

TEST_F(SurfaceTest, ClearFillsEveryByteWhateverTheState) {
  gr_set_clip(10, 10, 20, 20);
  gr_state.color = 5;
  gr_state.color_mask = 0x0F;
  gr_state.write_mode = Xor;
  gr_clear(0x01F2);
  // Just the low byte of 0x01F2 is stored. ASSERT stops at the first wrong byte, where EXPECT
  // could report 64,000 failures.
  for (std::uint8_t byte : pc::video_memory()) ASSERT_EQ(byte, 0xF2);
}

TEST_F(SurfaceTest, SetClipTakesBothCoordinatesOfEachCornerAndClampsToTheScreen) {
  struct Case {
    std::array<std::int16_t, 4> args;  // x_min, y_min, x_end, y_end
    ClipWindow stored;
  };
  // The arguments go corner by corner, but the window groups by axis, so {10, 20, 30, 40} is
  // stored as {10, 30, 20, 40}. Each value is clamped on its own: 400 becomes 320, 32767 becomes
  // 200 and -7 becomes 0.
  const Case cases[] = {
      {{10, 20, 30, 40}, {10, 30, 20, 40}},
      {{-5, -1, 400, 32767}, {0, 320, 0, 200}},
      {{300, 150, 12, -7}, {300, 12, 150, 0}},  // inverted stays inverted: draws nothing
  };
  for (const Case& c : cases) {
    gr_set_clip(c.args[0], c.args[1], c.args[2], c.args[3]);
    EXPECT_EQ(gr_state.clip.x_min, c.stored.x_min);
    EXPECT_EQ(gr_state.clip.x_end, c.stored.x_end);
    EXPECT_EQ(gr_state.clip.y_min, c.stored.y_min);
    EXPECT_EQ(gr_state.clip.y_end, c.stored.y_end);
  }
}

TEST_F(SurfaceTest, SetPatternCopiesEightBytes) {
  const std::array<std::uint8_t, 8> pattern{1, 2, 3, 4, 5, 6, 7, 8};
  gr_set_pattern(pattern);
  EXPECT_EQ(gr_state.fill_pattern, pattern);
}

TEST_F(SurfaceTest, ModeSwitchesRememberTheStartingMode) {
  gr_restore_mode();  // nothing remembered yet: mode 0
  EXPECT_EQ(pc::get_video_mode(), 0);

  pc::set_video_mode(pc::mode_text_80x25);
  pc::video_memory()[5] = 7;
  gr_set_mode();
  EXPECT_EQ(gr_saved_mode, pc::mode_text_80x25);
  EXPECT_EQ(pc::get_video_mode(), pc::mode_vga_320x200);
  EXPECT_EQ(pc::video_memory()[5], 0) << "entering the mode clears the screen";

  gr_set_text_mode();
  EXPECT_EQ(pc::get_video_mode(), pc::mode_text_80x25_grey);
  // Going to text mode must not overwrite the remembered mode, or the restore below would end in
  // the grey mode.
  EXPECT_EQ(gr_saved_mode, pc::mode_text_80x25);

  gr_restore_mode();
  EXPECT_EQ(pc::get_video_mode(), pc::mode_text_80x25);

  pc::set_video_mode(pc::mode_vga_320x200);
  gr_set_mode();  // a second call records mode 13h
  gr_restore_mode();
  EXPECT_EQ(pc::get_video_mode(), pc::mode_vga_320x200);
}

TEST_F(SurfaceTest, WaitRetraceReturnsAsARetraceBegins) {
  pc::use_virtual_retrace(true);
  // The port is read afresh on each call, so the check sees the state just after the wait
  // returned.
  auto retrace_bit = [] {
    return pc::port_in(pc::port_input_status) & pc::status_vertical_retrace;
  };
  // Two waits back to back: the second starts inside the retrace the first
  // found, and must let it end and wait for the next one.
  for (std::uint16_t n : {1, 2, 3}) {
    gr_wait_retraces(n);
    EXPECT_NE(retrace_bit(), 0) << n;
  }
  // A count of zero has no result to compare; the test passes if the call returns.
  gr_wait_retraces(0);
}

TEST_F(SurfaceTest, ResetLibraryRestoresProgramLoadState) {
  gr_state.color = 3;
  gr_state.line_style = 0x1234;
  gr_set_clip(1, 2, 3, 4);
  gr_state.fill_pattern[0] = 0;
  gr_saved_mode = 0x13;
  pal_shadow[100] = 9;
  rnd_state = 5;

  gr_reset_library();
  // A default-constructed DrawState stands for the load state, while the window is also checked
  // against plain numbers so that a changed default would show.
  const DrawState fresh{};
  EXPECT_EQ(gr_state.color, fresh.color);
  EXPECT_EQ(gr_state.line_style, fresh.line_style);
  EXPECT_EQ(gr_state.clip.x_min, 0);
  EXPECT_EQ(gr_state.clip.x_end, 320);
  EXPECT_EQ(gr_state.clip.y_min, 0);
  EXPECT_EQ(gr_state.clip.y_end, 200);
  EXPECT_EQ(gr_state.fill_pattern, fresh.fill_pattern);
  EXPECT_EQ(gr_saved_mode, 0);
  EXPECT_EQ(pal_shadow, PaletteTable{});
  EXPECT_EQ(rnd_state, 7613941);
}

}  // namespace
