/*
 * Checks the raster library's mouse calls, its drawn pointer and its extended-key poll. Some tests
 * swap detail::interrupt_service for a recording function, so they see the registers each call
 * sends and choose the ones that come back; others keep the platform's driver and steer it through
 * the host pointer state. The pointer tests compare video memory with a snapshot or with an image
 * worked out pixel by pixel. Library y counts up from the bottom row, while the driver counts down
 * from the top in eighths of a pixel, and many of the expected numbers come from that conversion.
 */
#include "mode13/raster/mouse.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "mode13/pc/host/keyboard.hpp"
#include "mode13/pc/host/mouse.hpp"
#include "mode13/pc/keyboard.hpp"
#include "mode13/pc/mouse.hpp"
#include "mode13/pc/video.hpp"
#include "mode13/raster/images.hpp"
#include "mode13/raster/mouse_detail.hpp"
#include "mode13/raster/surface.hpp"
#include "raster_test_support.hpp"

namespace {

using namespace raster;
using pc::MouseRegisters;
using raster_test::pixel;

// --- A recording stand-in for the driver ---------------------------------

struct Call {
  std::uint8_t number;
  // Copied before the answer runs, so it holds what the library sent and not what the driver gave
  // back.
  MouseRegisters in;
};

// The default answer leaves the registers as they came, so a test that only looks at the traffic
// need not set one.
struct FakeDriver {
  std::vector<Call> calls;
  std::function<void(MouseRegisters&)> answer = [](MouseRegisters&) {};
};
// fake_service has no context argument, so it reaches the running test's driver through this
// pointer. It is null outside a test, and fake_service must not be called then.
FakeDriver* fake = nullptr;

bool fake_service(std::uint8_t number, MouseRegisters& registers) {
  // Recording comes first because the answer may overwrite the registers in place.
  fake->calls.push_back({number, registers});
  fake->answer(registers);
  return true;
}

class MouseTest : public raster_test::RasterTest {
 protected:
  void SetUp() override {
    // The base resets the machine and the library first, so each test starts from known registers,
    // pointer and screen.
    RasterTest::SetUp();
    fake = &driver;
  }
  void TearDown() override {
    // The real service goes back before the pointer is cleared; otherwise a later library call
    // would enter fake_service with a null fake.
    detail::interrupt_service = detail::pc_interrupt;
    fake = nullptr;
    RasterTest::TearDown();
  }
  // Opt-in, because some tests need the platform's own driver behind the library.
  void use_fake_driver() { detail::interrupt_service = fake_service; }

  FakeDriver driver;
};

// None of the operations tested with it sends this value by itself, so a register that still holds
// it was not set.
constexpr std::uint16_t untouched = 0xA5A5;

// The two flags come first in the block and stay 0; the eight registers from ax to ds take the
// value.
void fill_block(std::uint16_t value) {
  gr_int_regs = {0, 0, value, value, value, value, value, value, value, value};
}

// --- gr_call_interrupt ---------------------------------------------------

TEST_F(MouseTest, CallLoadsTheBlockAndStoresEverythingBack) {
  use_fake_driver();
  gr_int_regs = {0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
  // The eight values differ from each other and from the inputs, so two swapped registers would
  // show. The last two members are the flags, which the block stores as 1.
  driver.answer = [](MouseRegisters& r) { r = {11, 12, 13, 14, 15, 16, 17, 18, true, true}; };
  gr_call_interrupt(0x33);
  ASSERT_EQ(driver.calls.size(), 1u);
  const MouseRegisters& in = driver.calls[0].in;
  EXPECT_EQ(driver.calls[0].number, 0x33);
  EXPECT_EQ((std::array{in.ax, in.bx, in.cx, in.dx, in.si, in.di, in.es, in.ds}),
            (std::array<std::uint16_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
  const IntRegs& out = gr_int_regs;
  EXPECT_EQ((std::array{out.ax, out.bx, out.cx, out.dx, out.si, out.di, out.es, out.ds}),
            (std::array<std::uint16_t, 8>{11, 12, 13, 14, 15, 16, 17, 18}));
  EXPECT_EQ(out.carry, 1);
  EXPECT_EQ(out.zero, 1);

  // Flags come back clear when the driver leaves them so.
  driver.answer = [](MouseRegisters&) {};
  // Both flags in the block are still 1 from the first call, so reading 0 afterwards shows that
  // they were written again.
  gr_call_interrupt(0x33);
  EXPECT_EQ(gr_int_regs.carry, 0);
  EXPECT_EQ(gr_int_regs.zero, 0);
}

TEST_F(MouseTest, DsOfFFFFKeepsTheProgramsOwn) {
  use_fake_driver();
  gr_int_regs.ds = gr_keep_data_segment;
  gr_call_interrupt(0x33);
  // The marker is replaced on the way out: the driver sees the real segment and never the 0xFFFF.
  EXPECT_EQ(driver.calls.at(0).in.ds, detail::program_data_segment);
  EXPECT_EQ(gr_int_regs.ds, detail::program_data_segment);  // stored back like the rest
}

TEST_F(MouseTest, InterruptsOtherThanTheMouseLeaveTheBlockAlone) {
  pc::set_mouse_present(true);
  fill_block(untouched);
  gr_int_regs.ds = gr_keep_data_segment;
  gr_int_regs.ax = 0;  // a mouse reset, were it INT 33h
  // ds still holds the keep marker here, so comparing it also shows that the marker is not
  // resolved for these interrupts.
  const IntRegs before = gr_int_regs;
  for (const std::uint8_t number : {0x10, 0x16, 0x21, 0x32, 0x34, 0xFF}) {
    gr_call_interrupt(number);
    EXPECT_EQ(gr_int_regs.ax, before.ax) << int{number};
    EXPECT_EQ(gr_int_regs.bx, before.bx) << int{number};
    EXPECT_EQ(gr_int_regs.ds, before.ds) << int{number};
  }
}

// --- Register traffic of the mouse operations ----------------------------

TEST_F(MouseTest, EachOperationSetsOnlyTheRegistersItsFunctionReads) {
  use_fake_driver();
  struct Case {
    const char* name;
    std::function<void()> operation;
    std::uint16_t ax, cx, dx;  // cx, dx: `untouched` when not set
  };
  std::int16_t x = 0, y = 0, buttons = 0;
  // Positions are scaled by 8 and y is flipped: library (0, 0) sends dx = (199 - 0) * 8 = 1592.
  // Nothing is clamped, so (-1, 200) sends -8 twice, which is 0xFFF8. Ranges are scaled but not
  // flipped, so y_range(0, 99) sends 0 and 792 and counts rows from the top. Ratios go through
  // unscaled, -1 as 0xFFFF.
  const Case cases[] = {
      {"reset", [] { gr_mouse_reset(); }, 0x00, untouched, untouched},
      {"status", [&] { gr_mouse_status(x, y, buttons); }, 0x03, untouched, untouched},
      {"set_position(0, 0)", [] { gr_mouse_set_position(0, 0); }, 0x04, 0, 1592},
      {"set_position(319, 199)", [] { gr_mouse_set_position(319, 199); }, 0x04, 2552, 0},
      {"set_position(-1, 200)", [] { gr_mouse_set_position(-1, 200); }, 0x04, 0xFFF8, 0xFFF8},
      {"x_range(0, 319)", [] { gr_mouse_x_range(0, 319); }, 0x07, 0, 2552},
      {"y_range(0, 99)", [] { gr_mouse_y_range(0, 99); }, 0x08, 0, 792},
      {"ratio(1, 1)", [] { gr_mouse_ratio(1, 1); }, 0x0F, 1, 1},
      {"ratio(-1, 300)", [] { gr_mouse_ratio(-1, 300); }, 0x0F, 0xFFFF, 300},
  };
  for (const Case& c : cases) {
    driver.calls.clear();
    // Refilled for each case, since the previous call stored its registers back into the block.
    fill_block(untouched);
    c.operation();
    ASSERT_EQ(driver.calls.size(), 1u) << c.name;
    const Call& call = driver.calls[0];
    EXPECT_EQ(call.number, 0x33) << c.name;
    EXPECT_EQ(call.in.ax, c.ax) << c.name;
    EXPECT_EQ(call.in.cx, c.cx) << c.name;
    EXPECT_EQ(call.in.dx, c.dx) << c.name;
    for (const std::uint16_t other : {call.in.bx, call.in.si, call.in.di, call.in.es, call.in.ds}) {
      EXPECT_EQ(other, untouched) << c.name;
    }
  }
}

TEST_F(MouseTest, InitResetsThenSetsRatioAndRangesWhateverTheResetSaid) {
  use_fake_driver();
  for (const std::uint16_t status : {0xFFFF, 0x0000}) {
    driver.calls.clear();
    // Only the reset sends ax = 0, so the other three calls pass through unchanged and the status
    // is what init has to return.
    driver.answer = [status](MouseRegisters& r) {
      if (r.ax == 0) r.ax = status;
    };
    EXPECT_EQ(gr_mouse_init(), status);
    ASSERT_EQ(driver.calls.size(), 4u);
    // Each row is ax, cx, dx: the ratio 1:1, then the full screen in driver units, 319 * 8 = 2552
    // across and 199 * 8 = 1592 down.
    const std::array<std::array<std::uint16_t, 3>, 3> setup{
        {{0x0F, 1, 1}, {0x07, 0, 2552}, {0x08, 0, 1592}}};
    EXPECT_EQ(driver.calls[0].in.ax, 0);
    for (std::size_t i = 0; i < setup.size(); ++i) {
      const MouseRegisters& in = driver.calls[i + 1].in;
      EXPECT_EQ((std::array{in.ax, in.cx, in.dx}), setup[i]) << "call " << i + 1;
    }
  }
  // The answer from the last round is still installed and gives status 0, so a plain reset must
  // hand on the same value.
  EXPECT_EQ(gr_mouse_reset(), 0);
}

TEST_F(MouseTest, StatusConvertsDriverUnitsToLibraryPixels) {
  use_fake_driver();
  struct Case {
    std::uint16_t cx, dx;
    std::int16_t x, y;
  };
  // x is cx / 8 and y is 199 - dx / 8, both rounded down: cx 15 gives 1, and dx 1591 gives 199 -
  // 198 = 1. The registers are read as unsigned, so 0xFFFF gives 8191 and 199 - 8191 = -7992, not
  // a value near -1.
  const Case cases[] = {{2552, 0, 319, 199}, {0, 1592, 0, 0},  {8, 8, 1, 198},
                        {15, 15, 1, 198},    {16, 1591, 2, 1}, {0xFFFF, 0xFFFF, 8191, -7992}};
  for (const Case c : cases) {
    driver.answer = [c](MouseRegisters& r) {
      r.bx = 0;
      r.cx = c.cx;
      r.dx = c.dx;
    };
    std::int16_t x = -1, y = -1, buttons = -1;
    gr_mouse_status(x, y, buttons);
    EXPECT_EQ(x, c.x) << c.cx;
    EXPECT_EQ(y, c.y) << c.dx;
    EXPECT_EQ(buttons, 0);
  }
}

TEST_F(MouseTest, AltCountsAsTheMiddleButton) {
  use_fake_driver();
  struct Case {
    std::uint16_t driver_buttons;
    std::uint8_t shift_flags;
    std::int16_t buttons;
  };
  // Alt sets bit 2 of the result. Left button plus Alt is 1 | 4 = 5, while a middle button already
  // down stays 4, so the bit is merged and not added. Ctrl and Shift have no effect.
  const Case cases[] = {
      {0, 0, 0}, {0, pc::shift_alt, 4}, {1, pc::shift_alt, 5},
      {2, 0, 2}, {4, pc::shift_alt, 4}, {0, pc::shift_ctrl | pc::shift_left_shift, 0}};
  for (const Case c : cases) {
    driver.answer = [c](MouseRegisters& r) { r.bx = c.driver_buttons; };
    pc::set_shift_flags(c.shift_flags);
    std::int16_t x = 0, y = 0, buttons = -1;
    gr_mouse_status(x, y, buttons);
    EXPECT_EQ(buttons, c.buttons) << c.driver_buttons << " flags " << int{c.shift_flags};
    // The result is the flag's bit value, 8 or 0; callers should test it against zero and not
    // against 1.
    EXPECT_EQ(gr_alt_down(), (c.shift_flags & pc::shift_alt) ? 8 : 0);
  }
}

// --- The library over the platform's driver ------------------------------

TEST_F(MouseTest, TheDriverFollowsTheHostPointerInLibraryCoordinates) {
  // Presence has to be set before init, whose reset call reports it.
  pc::set_mouse_present(true);
  ASSERT_EQ(gr_mouse_init(), 0xFFFF);
  std::int16_t x = 0, y = 0, buttons = 0;
  pc::host_mouse_state(0, 0, pc::mouse_right);  // top-left corner of the window
  gr_mouse_status(x, y, buttons);
  EXPECT_EQ((std::array{x, y, buttons}), (std::array<std::int16_t, 3>{0, 199, 2}));
  // Host coordinates are fractional pixels from the top left. The middle of the last pixel,
  // (319.5, 199.5), must come back as column 319 and library row 0.
  pc::host_mouse_state(319.5, 199.5, 0);
  gr_mouse_status(x, y, buttons);
  EXPECT_EQ((std::array{x, y}), (std::array<std::int16_t, 2>{319, 0}));
  // Steps of 29 land on both edges, 0 and 319 = 11 * 29. Host row 10 is library row 199 - 10 =
  // 189.
  for (int column = 0; column < 320; column += 29) {
    pc::host_mouse_state(column + 0.5, 10.5, 0);
    gr_mouse_status(x, y, buttons);
    EXPECT_EQ(x, column);
    EXPECT_EQ(y, 189);
  }

  gr_mouse_set_position(0, 0);  // the driver's (0, 1592)
  gr_mouse_status(x, y, buttons);
  EXPECT_EQ((std::array{x, y}), (std::array<std::int16_t, 2>{0, 0}));
  // The status call left the driver's registers in the block, so the raw position can be read
  // there.
  EXPECT_EQ(gr_int_regs.dx, 1592);

  // Rows 0..99 from the top: library rows 100..199.
  gr_mouse_y_range(0, 99);
  // Host rows below 99 are held at the driver's limit, so 150.0 and 199.9 both report library row
  // 199 - 99 = 100.
  for (const double host_y : {0.0, 50.0, 99.0, 150.0, 199.9}) {
    pc::host_mouse_state(10, host_y, 0);
    gr_mouse_status(x, y, buttons);
    EXPECT_GE(y, 100) << host_y;
    EXPECT_LE(y, 199) << host_y;
  }
  pc::host_mouse_state(10, 199.9, 0);
  gr_mouse_status(x, y, buttons);
  EXPECT_EQ(y, 100);
}

TEST_F(MouseTest, WithoutAMouseInitSaysSo) {
  pc::set_mouse_present(false);
  EXPECT_EQ(gr_mouse_init(), 0);
  std::int16_t x = -1, y = -1, buttons = -1;
  gr_mouse_status(x, y, buttons);  // harmless: the block's values read back
  EXPECT_EQ(buttons, 0);
}

// --- The pointer ---------------------------------------------------------

// An arrow whose tip is the top-left pixel (colours 1..2, 0 transparent).
constexpr std::array<std::uint8_t, 64> arrow{
    1, 0, 0, 0, 0, 0, 0, 0,  //
    1, 1, 0, 0, 0, 0, 0, 0,  //
    1, 2, 1, 0, 0, 0, 0, 0,  //
    1, 2, 2, 1, 0, 0, 0, 0,  //
    1, 2, 2, 2, 1, 0, 0, 0,  //
    1, 2, 2, 2, 2, 1, 0, 0,  //
    1, 1, 1, 2, 1, 1, 1, 0,  //
    0, 0, 0, 1, 1, 0, 0, 0,  //
};

// A square with every pixel set, each a different colour (row r, column c).
constexpr std::array<std::uint8_t, 64> block_image = [] {
  std::array<std::uint8_t, 64> image{};
  // The values run from 100 to 163, so none is the transparent 0 and each one names its cell: row
  // 3, column 4 holds 100 + 3 * 8 + 4 = 128.
  for (int i = 0; i < 64; ++i)
    image[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(100 + i);
  return image;
}();

// The colour the pointer image puts at library (x, y), or 0 for none.
std::uint8_t image_at(const std::array<std::uint8_t, 64>& image, int left, int bottom, int x,
                      int y) {
  // The image is stored top row first while y grows upwards, hence the flip: with bottom = 53, y =
  // 60 is row 0 and y = 53 is row 7.
  const int column = x - left, row = 7 - (y - bottom);
  if (column < 0 || column > 7 || row < 0 || row > 7) return 0;
  return image[static_cast<std::size_t>(row * 8 + column)];
}

TEST_F(MouseTest, LibraryResetPutsThePointerAndTheBlockBack) {
  gr_pointer_shape(block_image, 3, 4);
  gr_pointer_move(10, 20);
  fill_block(untouched);
  gr_int_regs.carry = 1;
  gr_reset_library();
  const detail::PointerState& p = detail::pointer;
  EXPECT_EQ((std::array{p.x, p.y, p.hot_x, p.hot_y, p.shown}), (std::array<std::int16_t, 5>{}));
  EXPECT_TRUE((p.image == std::array<std::uint8_t, 64>{}));
  EXPECT_EQ(gr_int_regs.carry, 0);
  EXPECT_EQ(gr_int_regs.ax, 0);
  EXPECT_EQ(gr_int_regs.ds, 0);
}

TEST_F(MouseTest, TheFirstMoveToTheStartPositionDoesNothing) {
  raster_test::fill_noise(1);
  const pc::FrameBuffer before = pc::video_memory();
  gr_pointer_shape(block_image, 0, 0);
  // A reset leaves the position at (0, 0), and a move is judged against the stored position, not
  // against whether the pointer is visible.
  gr_pointer_move(0, 0);
  EXPECT_TRUE(pc::video_memory() == before);
  EXPECT_EQ(detail::pointer.shown, 0);
  // Another place shows it; the same place again changes nothing.
  gr_pointer_move(50, 50);
  EXPECT_EQ(detail::pointer.shown, 1);
  const pc::FrameBuffer shown = pc::video_memory();
  gr_pointer_move(50, 50);
  EXPECT_TRUE(pc::video_memory() == shown);
  // A move to the current position while hidden leaves it hidden.
  gr_pointer_hide();
  EXPECT_TRUE(pc::video_memory() == before);
  gr_pointer_move(50, 50);
  EXPECT_EQ(detail::pointer.shown, 0);
  EXPECT_TRUE(pc::video_memory() == before);
  // Hiding kept (50, 50) as the position, so one column to the right counts as a real move and
  // shows the pointer again.
  gr_pointer_move(51, 50);
  EXPECT_EQ(detail::pointer.shown, 1);
}

TEST_F(MouseTest, TheHotSpotSitsOnThePosition) {
  gr_clear(0);
  // The hot spot is measured from the image's bottom-left pixel. With (0, 7) and the position
  // (100, 60), the image starts at column 100 and row 60 - 7 = 53, which puts its top-left pixel
  // on the position.
  gr_pointer_shape(arrow, 0, 7);
  gr_pointer_move(100, 60);
  EXPECT_EQ(pixel(100, 60), 1);  // the tip
  EXPECT_EQ(pixel(99, 60), 0);
  EXPECT_EQ(pixel(100, 61), 0);
  for (int y = 50; y < 70; ++y) {
    for (int x = 95; x < 115; ++x) {
      EXPECT_EQ(pixel(x, y), image_at(arrow, 100, 53, x, y)) << x << "," << y;
    }
  }
}

// After a show, every pixel near the pointer is overwritten; the hide must
// put back exactly the saved rectangle and nothing else.
void expect_saved_rectangle(int left, int bottom, int width, int height) {
  // The caller must have set shape and position with the pointer still hidden, so that the show
  // below saves this noise.
  raster_test::fill_noise(7);
  const pc::FrameBuffer before = pc::video_memory();
  gr_pointer_show();
  // The square reaches 10 pixels past the unclamped 8 x 8 image on each side, so a hide that
  // restores too much is caught as well as one that restores too little.
  for (int y = bottom - 10; y < bottom + 18; ++y) {
    for (int x = left - 10; x < left + 18; ++x) {
      if (x >= 0 && x < 320 && y >= 0 && y < 200) pixel(x, y) = 0xEE;
    }
  }
  gr_pointer_hide();
  for (int y = bottom - 10; y < bottom + 18; ++y) {
    for (int x = left - 10; x < left + 18; ++x) {
      if (x < 0 || x >= 320 || y < 0 || y >= 200) continue;
      const bool saved = x >= left && x < left + width && y >= bottom && y < bottom + height;
      const std::uint8_t expected =
          saved ? before[static_cast<std::size_t>((199 - y) * 320 + x)] : std::uint8_t{0xEE};
      ASSERT_EQ(pixel(x, y), expected) << x << "," << y;
    }
  }
}

TEST_F(MouseTest, ThePointerRectangleIsClampedToTheScreen) {
  struct Case {
    std::int16_t x, y, hot_x, hot_y;
    int left, bottom, width, height;
  };
  // The last four numbers are the part of the 8 x 8 image left on the screen. Position (316, 2)
  // with hot spot (0, 7) starts at row -5 and ends at row 2, so 3 rows remain, and columns 316 to
  // 319 give width 4.
  const Case cases[] = {
      {0, 0, 3, 3, 0, 0, 5, 5},          // bottom-left corner
      {319, 199, 0, 0, 319, 199, 1, 1},  // top-right corner
      {100, 100, 0, 7, 100, 93, 8, 8},   // wholly inside
      {316, 2, 0, 7, 316, 0, 4, 3},      // bottom-right corner
      {0, 199, 7, 0, 0, 199, 1, 1},      // top-left corner
  };
  for (const Case c : cases) {
    detail::reset_pointer_and_registers();
    gr_pointer_shape(block_image, c.hot_x, c.hot_y);
    // The position is written directly because gr_pointer_move would draw at once, before the
    // noise is laid down, and would ignore a move to (0, 0) after the reset.
    detail::pointer.x = c.x;
    detail::pointer.y = c.y;
    SCOPED_TRACE(testing::Message() << "pointer " << c.x << "," << c.y);
    expect_saved_rectangle(c.left, c.bottom, c.width, c.height);
  }
}

TEST_F(MouseTest, AtTheCornerTheImageIsCutByTheScreen) {
  gr_clear(0);
  gr_pointer_shape(block_image, 3, 3);
  // This step away is needed because a first move to (0, 0) does nothing. It also draws in column
  // 5, which the second move must clear again.
  gr_pointer_move(1, 0);
  gr_pointer_move(0, 0);  // drawn at (-3, -3): only its top-right 5 x 5 shows
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 12; ++x) {
      EXPECT_EQ(pixel(x, y), image_at(block_image, -3, -3, x, y)) << x << "," << y;
    }
  }
}

TEST_F(MouseTest, MovesAndHideLeaveTheScreenAsItWas) {
  raster_test::fill_noise(9);
  const pc::FrameBuffer before = pc::video_memory();
  gr_pointer_shape(arrow, 0, 7);
  // Short steps make the old and new images overlap, and the corners make them clipped. Restoring
  // after drawing instead of before would leave marks in the overlapping moves.
  const std::pair<std::int16_t, std::int16_t> path[] = {
      {10, 10}, {12, 11}, {0, 0}, {319, 199}, {318, 0}, {0, 199}, {160, 100}, {163, 97}, {5, 7}};
  for (const auto& [x, y] : path) gr_pointer_move(x, y);
  // The arrow covered columns 5 to 12 and rows 0 to 7; the block covers 1 to 8 and 3 to 10. The
  // old rectangle must therefore be restored before the new one is saved, or the last comparison
  // finds leftovers.
  gr_pointer_shape(block_image, 4, 4);  // redrawn in place while shown
  EXPECT_EQ(pixel(5, 7), 100 + 3 * 8 + 4);
  gr_pointer_move(200, 150);
  gr_pointer_hide();
  EXPECT_TRUE(pc::video_memory() == before)
      << raster_test::changed_points(before).size() << " pixels changed";
}

TEST_F(MouseTest, ShapeKeepsItsOwnCopyAndWaitsWhileHidden) {
  gr_clear(0);
  std::array<std::uint8_t, 64> image = block_image;
  gr_pointer_shape(image, 0, 0);
  image.fill(0);  // the caller's buffer changes; the pointer does not
  EXPECT_TRUE(pc::video_memory() == pc::FrameBuffer{});  // hidden: nothing drawn
  gr_pointer_move(20, 20);
  // With hot spot (0, 0) the image rises from the position: its first byte, 100, is at the top
  // left, 7 rows up, and its last, 163, is at the bottom right.
  EXPECT_EQ(pixel(20, 27), 100);
  EXPECT_EQ(pixel(27, 20), 163);
}

TEST_F(MouseTest, ThePointerRespectsTheClipWindow) {
  raster_test::fill_noise(4);
  const pc::FrameBuffer before = pc::video_memory();
  // Columns 0 to 103 stay drawable, so an image starting at column 100 shows only its first four
  // columns.
  gr_set_clip(0, 0, 104, 200);
  gr_pointer_shape(block_image, 0, 0);
  gr_pointer_move(100, 50);
  EXPECT_EQ(pixel(103, 50), 100 + 7 * 8 + 3);
  EXPECT_EQ(pixel(104, 50), before[static_cast<std::size_t>((199 - 50) * 320 + 104)]);
  gr_pointer_hide();
  EXPECT_TRUE(pc::video_memory() == before);
}

// --- Keys ----------------------------------------------------------------

// The listed extended keys, written out as codes (0 for every other scan code).
std::array<std::uint8_t, 128> listed_keys() {
  std::array<std::uint8_t, 128> t{};
  // Fills consecutive scan codes from first onwards. put(0x47, ...) sets 0x47, 0x48 and 0x49, and
  // 0x4A keeps its 0.
  const auto put = [&](int first, std::initializer_list<int> codes) {
    for (const int code : codes)
      t[static_cast<std::size_t>(first++)] = static_cast<std::uint8_t>(code);
  };
  put(0x0F, {0x8F});
  put(0x10, {0xD1, 0xD7, 0xC5, 0xD2, 0xD4, 0xD9, 0xD5, 0xC9, 0xCF, 0xD0});
  put(0x1E, {0xC1, 0xD3, 0xC4, 0xC6, 0xC7, 0xC8, 0xCA, 0xCB, 0xCC});
  put(0x2C, {0xDA, 0xD8, 0xC3, 0xD6, 0xC2, 0xCE, 0xCD});
  put(0x3B, {0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89});
  put(0x47, {0x8A, 0x8D, 0x9A});
  put(0x4B, {0x8B});
  put(0x4D, {0x9B});
  put(0x4F, {0x8C, 0x8E, 0x9C, 0x9D, 0x9E});
  put(0x54, {0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99});
  put(0x5E, {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9});
  put(0x68, {0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9});
  put(0x72, {0xAE, 0xAB, 0xBB, 0xAC, 0xBC, 0xAA});
  return t;
}

TEST_F(MouseTest, EveryExtendedKeyTranslatesAsListed) {
  const auto expected = listed_keys();
  for (int scan = 0; scan < 128; ++scan) {
    const auto s = static_cast<std::size_t>(scan);
    EXPECT_EQ(gr_key_translation[s], expected[s]) << "scan code " << std::hex << scan;
    // Through the poll, as the keyboard delivers it: 0, then the scan code.
    ASSERT_TRUE(pc::type_key(pc::key_word(static_cast<std::uint8_t>(scan), 0)));
    EXPECT_EQ(gr_poll_key_extended(), expected[s]) << "scan code " << std::hex << scan;
    // An unlisted key polls as 0, just as an empty queue does, so this count is what shows that
    // one poll took the whole key.
    EXPECT_EQ(pc::keys_waiting(), 0u);
  }
}

TEST_F(MouseTest, PollGivesCharactersAsTheyAreAndZeroWhenNoneWaits) {
  struct Case {
    std::uint16_t key_word;
    std::int16_t code;
  };
  // A non-zero character byte is returned unchanged, and only a zero one sends the scan code
  // through the table. Scan code 0x53 thus gives 0x9E with character 0 but 0xE0 with character
  // 0xE0.
  const Case cases[] = {
      {pc::key_word(0x3B, 0), 0x80},     // F1
      {pc::key_word(0x10, 0), 0xD1},     // Alt+Q
      {pc::key_word(0x53, 0), 0x9E},     // Del
      {pc::key_word(0x53, 0xE0), 0xE0},  // the grey Del: a character of its own
      {pc::key_word(0x1C, 13), 13},      // Enter
      {pc::key_escape, 27},
      {pc::key_word(0x1E, 'a'), 'a'},
      {pc::key_word(0x78, 0), 0},            // Alt+1: not listed
      {pc::key_word(0x80 | 0x3B, 0), 0x80},  // only the low 7 bits of the scan code count
  };
  EXPECT_EQ(gr_poll_key_extended(), 0);
  for (const Case c : cases) {
    ASSERT_TRUE(pc::type_key(c.key_word));
    EXPECT_EQ(gr_poll_key_extended(), c.code) << std::hex << c.key_word;
    // A second poll finds nothing, so an extended key does not leave its scan code behind for the
    // next call.
    EXPECT_EQ(gr_poll_key_extended(), 0) << std::hex << c.key_word;
  }
}

}  // namespace
