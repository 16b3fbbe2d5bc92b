#include "mode13/rastertour/tour.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

#include "mode13/hosts/headless/headless_display.hpp"
#include "mode13/pc/clock.hpp"
#include "mode13/pc/console.hpp"
#include "mode13/pc/host/display.hpp"
#include "mode13/pc/host/keyboard.hpp"
#include "mode13/pc/host/machine.hpp"
#include "mode13/pc/host/mouse.hpp"
#include "mode13/pc/keyboard.hpp"
#include "mode13/pc/mouse.hpp"
#include "mode13/pc/program.hpp"
#include "mode13/pc/video.hpp"
#include "mode13/rastertour/colours.hpp"
#include "mode13/rastertour/layout.hpp"
#include "mode13/rastertour/panels.hpp"
#include "mode13/rastertour/program.hpp"

namespace {

using namespace rastertour;

// The pixel at library (x, y) of a screen.
std::uint8_t at(const pc::FrameBuffer& screen, int x, int y) {
  return screen[static_cast<std::size_t>((199 - y) * 320 + x)];
}

// The host pointer over library pixel (x, y): rows count from the top, and
// the middle of the pixel is what a window reports.
void point_at(int x, int y, std::uint8_t buttons = 0) {
  pc::host_mouse_state(x + 0.5, 199 - y + 0.5, buttons);
}

// Runs the tour to a given frame on a headless display with a mouse,
// doing each step just before its frame's poll; the screen after that
// frame is kept, then Esc is typed.
class TourRun : public pc::FrameHost {
 public:
  std::map<long, std::vector<std::function<void()>>> steps;
  long capture_frame = 1;
  pc::FrameBuffer screen{};
  int status = -1;

  void before_frame(long frame) override {
    if (frame > capture_frame) {
      pc::type_key(pc::key_escape);
      return;
    }
    for (auto& step : steps[frame]) step();
  }
  void after_frame(long frame) override {
    if (frame == capture_frame) screen = pc::video_memory();
  }

  void at_frame(long frame, std::function<void()> step) { steps[frame].push_back(std::move(step)); }
  void run(bool mouse = true) {
    pc::reset_machine();
    hosts::HeadlessDisplay display;
    pc::install_display(&display);
    pc::use_virtual_retrace(true);
    pc::set_fixed_clock(pc::parse_clock("2024-12-25T13:45:00"));
    pc::set_mouse_present(mouse);
    status = pc::run_program(program(), *this);
    pc::install_display(nullptr);
  }
};

class TourTest : public ::testing::Test {
 protected:
  void TearDown() override { pc::reset_machine(); }
};

pc::FrameBuffer panel_screen(std::uint16_t key) {
  TourRun run;
  run.capture_frame = 2;
  run.at_frame(1, [key] { pc::type_key(key); });
  run.run();
  return run.screen;
}

TEST_F(TourTest, EscEndsTheTourWithStatusZeroAndTheStartUpMode) {
  TourRun run;
  run.capture_frame = 3;
  run.run();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(pc::get_video_mode(), pc::mode_text_80x25);
}

TEST_F(TourTest, WithoutADisplayItSaysSoAndEnds) {
  pc::reset_machine();
  hosts::HeadlessDisplay display(false);
  pc::install_display(&display);
  std::string errors;
  pc::set_standard_error_sink([&](std::string_view text) {
    errors += text;
    return true;
  });
  pc::FrameHost host;
  EXPECT_EQ(pc::run_program(program(), host), 1);
  EXPECT_EQ(errors, no_display_message);
  pc::install_display(nullptr);
}

TEST_F(TourTest, ASecondRunInTheSameProcessStartsAfresh) {
  TourRun first;
  first.capture_frame = 4;
  first.at_frame(2, [] { pc::type_key(pc::key_word(0x0F, 0)); });  // Shift+Tab
  first.at_frame(3, [] { point_at(100, 100, pc::mouse_right); });
  first.run();
  TourRun second;
  second.capture_frame = 4;
  second.run();
  TourRun third;
  third.capture_frame = 4;
  third.run();
  EXPECT_TRUE(second.screen == third.screen);
  EXPECT_FALSE(first.screen == second.screen);
}

TEST_F(TourTest, DigitsTabAndShiftTabPickThePanels) {
  std::set<pc::FrameBuffer> distinct;
  for (int panel = 0; panel < panel_count; ++panel) {
    distinct.insert(panel_screen(pc::key_word(0x02 + panel, '1' + panel)));
  }
  EXPECT_EQ(distinct.size(), static_cast<std::size_t>(panel_count));

  TourRun tabs;
  tabs.capture_frame = 3;
  tabs.at_frame(1, [] { pc::type_key(pc::key_word(0x0F, '\t')); });
  tabs.at_frame(2, [] { pc::type_key(pc::key_word(0x39, ' ')); });
  tabs.run();
  EXPECT_TRUE(tabs.screen == panel_screen(pc::key_word(0x04, '3')));

  // Shift+Tab from the first panel wraps to the last.
  EXPECT_TRUE(panel_screen(pc::key_word(0x0F, 0)) == panel_screen(pc::key_word(0x07, '6')));
}

constexpr std::uint8_t pointer_outline = solid_black;

TEST_F(TourTest, ThePointerFollowsTheMouseOverASavedBackground) {
  TourRun run;
  run.capture_frame = 2;
  run.at_frame(1, [] { pc::type_key(pc::key_word(0x07, '6')); });
  run.at_frame(2, [] { point_at(200, 60); });
  run.run();
  const pc::FrameBuffer here = run.screen;
  // The arrow's tip is its top-left pixel, on the position.
  EXPECT_EQ(at(here, 200, 60), pointer_outline);
  EXPECT_EQ(at(here, 201, 58), white);

  TourRun moved;
  moved.capture_frame = 3;
  moved.at_frame(1, [] { pc::type_key(pc::key_word(0x07, '6')); });
  moved.at_frame(2, [] { point_at(200, 60); });
  moved.at_frame(3, [] { point_at(40, 150); });
  moved.run();
  EXPECT_EQ(at(moved.screen, 40, 150), pointer_outline);
  // Where it was, the sketch pad's background is back.
  for (int y = 53; y <= 60; ++y) {
    for (int x = 200; x < 208; ++x) {
      EXPECT_NE(at(moved.screen, x, y), pointer_outline) << x << "," << y;
      EXPECT_NE(at(moved.screen, x, y), white) << x << "," << y;
    }
  }
}

TEST_F(TourTest, ClicksDrawLinesAndTheRightButtonChangesTheColour) {
  TourRun run;
  run.capture_frame = 8;
  run.at_frame(1, [] { pc::type_key(pc::key_word(0x07, '6')); });
  run.at_frame(2, [] { point_at(50, 40, pc::mouse_left); });  // first click: a point
  run.at_frame(3, [] { point_at(50, 40); });
  run.at_frame(4, [] { point_at(150, 40, pc::mouse_left); });   // a line to here
  run.at_frame(5, [] { point_at(150, 40, pc::mouse_right); });  // next colour
  run.at_frame(6, [] { point_at(150, 80, pc::mouse_left); });   // a line up, in it
  run.at_frame(7, [] { point_at(300, 150); });                  // out of the way
  run.run();
  for (int x = 50; x < 150; ++x) EXPECT_EQ(at(run.screen, x, 40), white) << x;
  const std::uint8_t second = at(run.screen, 150, 60);
  EXPECT_NE(second, white);
  for (int y = 41; y <= 80; ++y) EXPECT_EQ(at(run.screen, 150, y), second) << y;
  // The title bar's swatch shows the pen's colour.
  EXPECT_EQ(at(run.screen, 240, 194), second);
}

TEST_F(TourTest, AltCountsAsTheMiddleButtonAndXorTwiceLeavesNoTrace) {
  TourRun reference;
  reference.capture_frame = 3;
  reference.at_frame(1, [] { pc::type_key(pc::key_word(0x07, '6')); });
  reference.at_frame(3, [] { point_at(300, 150); });
  reference.run();

  TourRun run;
  run.capture_frame = 11;
  run.at_frame(1, [] { pc::type_key(pc::key_word(0x07, '6')); });
  for (long frame : {2, 4, 6}) {  // Replace -> And -> Or -> Xor, by Alt and the middle button
    run.at_frame(frame, [frame] {
      if (frame == 4) {
        point_at(300, 150, pc::mouse_middle);
      } else {
        pc::set_shift_flags(pc::shift_alt);
        point_at(300, 150);
      }
    });
    run.at_frame(frame + 1, [] {
      pc::set_shift_flags(0);
      point_at(300, 150);
    });
  }
  run.at_frame(8, [] { point_at(60, 30, pc::mouse_left); });
  run.at_frame(9, [] { point_at(260, 120, pc::mouse_left); });
  run.at_frame(10, [] { point_at(60, 30, pc::mouse_left); });  // back over the same line
  run.at_frame(11, [] { point_at(300, 150); });
  run.run();
  // Only the start point and the title bar's mode differ from a fresh pad.
  int differences = 0;
  for (int y = content_bottom; y < 190; ++y) {
    for (int x = 0; x < 320; ++x) differences += at(run.screen, x, y) != at(reference.screen, x, y);
  }
  EXPECT_LE(differences, 2);
  EXPECT_FALSE(run.screen == reference.screen);
}

TEST_F(TourTest, ArrowsMoveThePointerAndEnterClicks) {
  for (const bool mouse : {true, false}) {
    TourRun run;
    run.capture_frame = 4;
    run.at_frame(1, [] { pc::type_key(pc::key_word(0x07, '6')); });
    run.at_frame(2, [] {
      pc::type_key(pc::key_word(0x1C, 13));  // a point at the start position
      for (int i = 0; i < 5; ++i) pc::type_key(pc::key_word(0x4D, 0));  // Right
      pc::type_key(pc::key_word(0x1C, 13));                             // a line to 10 pixels right
      pc::type_key(pc::key_word(0x48, 0));                              // Up, off the line
    });
    run.run(mouse);
    // The line's last pixel lies under the pointer now.
    for (int x = 160; x < 170; ++x) EXPECT_EQ(at(run.screen, x, 100), white) << x;
    EXPECT_EQ(at(run.screen, 170, 102), pointer_outline) << "mouse " << mouse;
  }
}

TEST_F(TourTest, TheTextPanelShowsTheClock) {
  const pc::FrameBuffer text = panel_screen(pc::key_word(0x06, '5'));
  int clock_pixels = 0;
  for (int y = 26; y < 56; ++y) {
    for (int x = 150; x < 270; ++x) clock_pixels += at(text, x, y) == pal_ramp_color(Yellow, 15);
  }
  EXPECT_GT(clock_pixels, 100);
}

}  // namespace
