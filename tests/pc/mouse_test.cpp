/*
 * Drives the mouse driver as a program would, through mouse_interrupt with a function number in
 * ax, while host_mouse_state plays the part of the real pointer and buttons. Host positions are in
 * picture pixels, up to 320 by 200, and the driver turns them into units within the ranges the
 * program has set. Position, ranges and presence of the device are machine state that carries over
 * from call to call, so the order of host reports, set positions and resets within a test matters.
 */
#include "mode13/pc/mouse.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "mode13/pc/host/machine.hpp"
#include "mode13/pc/host/mouse.hpp"

namespace {

using namespace pc;

class MouseDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_machine();
    // This has to follow the reset, because a machine reset takes the device away.
    set_mouse_present(true);
  }

  // Makes one driver call with fresh registers and returns them as the driver left them, so a test
  // can read the answer straight from the result.
  static MouseRegisters call(std::uint16_t function, std::uint16_t cx = 0, std::uint16_t dx = 0) {
    MouseRegisters r;
    r.ax = function;
    r.cx = cx;
    r.dx = dx;
    mouse_interrupt(r);
    return r;
  }

  struct Status {
    int x, y, buttons;
  };
  static Status status() {
    const MouseRegisters r = call(mouse_get_status);
    // The driver's 16-bit coordinates are read as signed numbers, so a negative position would
    // show up as negative and not as a large value.
    return {static_cast<std::int16_t>(r.cx), static_cast<std::int16_t>(r.dx), r.bx};
  }

  // The library's set-up: 8 units per pixel.
  static void eight_units_per_pixel() {
    // The upper limits are the last pixel's first unit: 319 * 8 = 2552 and 199 * 8 = 1592.
    call(mouse_x_range, 0, 2552);
    call(mouse_y_range, 0, 1592);
  }
};

TEST_F(MouseDriverTest, ResetAnswersWithTheButtonCountWhenADeviceIsThere) {
  EXPECT_FALSE(mouse_taken_by_program());
  const MouseRegisters r = call(mouse_reset);
  EXPECT_EQ(r.ax, 0xFFFF);
  EXPECT_EQ(r.bx, 3);
  EXPECT_TRUE(mouse_taken_by_program());  // the host's cursor gives way to the program's
}

TEST_F(MouseDriverTest, WithoutADeviceResetSaysNoneAndTheRestChangesNothing) {
  set_mouse_present(false);
  MouseRegisters r;
  r.ax = mouse_reset;
  // Marks bx, to show that a reset without a device writes only ax.
  r.bx = 0x1234;
  mouse_interrupt(r);
  EXPECT_EQ(r.ax, 0);
  EXPECT_EQ(r.bx, 0x1234);
  EXPECT_FALSE(mouse_taken_by_program());

  host_mouse_state(100, 100, mouse_left);
  for (const std::uint16_t function : {mouse_get_status, mouse_set_position, mouse_x_range}) {
    MouseRegisters before;
    before.ax = function;
    before.bx = 0x1111;
    before.cx = 0x2222;
    before.dx = 0x3333;
    MouseRegisters after = before;
    mouse_interrupt(after);
    EXPECT_EQ(after.bx, before.bx) << function;
    EXPECT_EQ(after.cx, before.cx) << function;
    EXPECT_EQ(after.dx, before.dx) << function;
  }
}

TEST_F(MouseDriverTest, MachineResetRemovesTheDevice) {
  reset_machine();
  EXPECT_EQ(call(mouse_reset).ax, 0);
}

TEST_F(MouseDriverTest, DefaultRangesSpanAVirtualScreenOf640By200) {
  struct Case {
    double host_x, host_y;
    int x, y;
  };
  // x counts two units per pixel and y one, with fractions cut off: 319.5 gives 639 and 199.5
  // gives 199.
  const Case cases[] = {{0, 0, 0, 0}, {160, 100, 320, 100}, {319.5, 199.5, 639, 199}, {1, 1, 2, 1}};
  for (const Case c : cases) {
    host_mouse_state(c.host_x, c.host_y, 0);
    const Status s = status();
    EXPECT_EQ(s.x, c.x) << c.host_x;
    EXPECT_EQ(s.y, c.y) << c.host_y;
  }
}

TEST_F(MouseDriverTest, LibraryRangesGiveEightUnitsPerPixel) {
  eight_units_per_pixel();
  for (int p = 0; p < 320; ++p) {
    host_mouse_state(p, p % 200, 0);
    const Status s = status();
    EXPECT_EQ(s.x, 8 * p) << p;
    EXPECT_EQ(s.y, 8 * (p % 200)) << p;
  }
  // Within a pixel the units run on, never past the next pixel's first.
  host_mouse_state(1.99, 0.5, 0);
  // 1.99 * 8 is 15.92, cut to 15, one short of pixel 2's first unit at 16.
  EXPECT_EQ(status().x, 15);
  EXPECT_EQ(status().y, 4);
  host_mouse_state(319.99, 199.99, 0);
  // 319.99 * 8 would be 2559, but the range ends at 2552.
  EXPECT_EQ(status().x, 2552);
  EXPECT_EQ(status().y, 1592);
}

TEST_F(MouseDriverTest, PositionsAreClampedToTheRanges) {
  call(mouse_x_range, 100, 200);
  call(mouse_y_range, 50, 20);  // the wrong way round: taken as 20..50
  host_mouse_state(0, 0, 0);
  EXPECT_EQ(status().x, 100);
  EXPECT_EQ(status().y, 20);
  host_mouse_state(319, 199, 0);
  EXPECT_EQ(status().x, 200);
  EXPECT_EQ(status().y, 50);
  // Host values outside the picture, or not numbers, count as its edges.
  host_mouse_state(-50, std::numeric_limits<double>::quiet_NaN(), 0);
  // Not-a-number counts as the low edge, so y falls to 20; infinity below counts as the high edge.
  EXPECT_EQ(status().x, 100);
  EXPECT_EQ(status().y, 20);
  host_mouse_state(1e9, std::numeric_limits<double>::infinity(), 0);
  EXPECT_EQ(status().x, 200);
  EXPECT_EQ(status().y, 50);
}

TEST_F(MouseDriverTest, ASetPositionHoldsUntilTheHostPointerMoves) {
  eight_units_per_pixel();
  host_mouse_state(10, 10, 0);
  call(mouse_set_position, 400, 800);
  host_mouse_state(10, 10, mouse_left);  // the same place: the set position holds
  EXPECT_EQ(status().x, 400);
  EXPECT_EQ(status().y, 800);
  EXPECT_EQ(status().buttons, mouse_left);
  host_mouse_state(11, 10, 0);
  // One pixel of movement ends the set position in both axes: x becomes 11 * 8 = 88, and y returns
  // to 10 * 8 = 80 although the host's y did not change.
  EXPECT_EQ(status().x, 88);
  EXPECT_EQ(status().y, 80);
  // A set position outside the ranges is clamped to them.
  call(mouse_set_position, 0xFFF0, 5000);
  // FFF0h is taken as -16 and so clamps to 0; read as unsigned it would have clamped to 2552.
  EXPECT_EQ(status().x, 0);
  EXPECT_EQ(status().y, 1592);
}

TEST_F(MouseDriverTest, ResetCentresTheCursorOnlyWhileNoHostPositionIsKnown) {
  call(mouse_reset);
  // The centre of the default 640 by 200 ranges.
  EXPECT_EQ(status().x, 320);
  EXPECT_EQ(status().y, 100);
  host_mouse_state(0, 0, 0);  // the first report counts as a move, wherever it is
  EXPECT_EQ(status().x, 0);
  EXPECT_EQ(status().y, 0);
}

TEST_F(MouseDriverTest, ResetRestoresTheRangesAndFollowsTheHost) {
  eight_units_per_pixel();
  host_mouse_state(300, 150, 0);
  call(mouse_set_position, 8, 8);
  call(mouse_reset);
  // The position set at 8, 8 is forgotten, and the host's pixel 300 reads as 600 again at two
  // units per pixel.
  EXPECT_EQ(status().x, 600);
  EXPECT_EQ(status().y, 150);
  host_mouse_state(319.5, 199.5, 0);
  EXPECT_EQ(status().x, 639);
  EXPECT_EQ(status().y, 199);
}

TEST_F(MouseDriverTest, ButtonsComeFromTheHost) {
  for (const std::uint8_t held : {0, 1, 2, 4, 7}) {
    host_mouse_state(5, 5, held);
    EXPECT_EQ(status().buttons, held);
  }
  host_mouse_state(5, 5, 0xFF);  // only the three buttons a driver reports
  EXPECT_EQ(status().buttons, 7);
}

TEST_F(MouseDriverTest, FunctionsNotServedAndTheRatioChangeNoRegisters) {
  for (const std::uint16_t function : {0x01, 0x02, 0x0F, 0x21, 0xFFFF}) {
    MouseRegisters before;
    before.ax = function;
    before.bx = 0x1111;
    before.cx = 1;
    before.dx = 1;
    MouseRegisters after = before;
    mouse_interrupt(after);
    EXPECT_EQ(after.ax, before.ax) << function;
    EXPECT_EQ(after.bx, before.bx) << function;
    EXPECT_EQ(after.cx, before.cx) << function;
    EXPECT_EQ(after.dx, before.dx) << function;
  }
}

}  // namespace
