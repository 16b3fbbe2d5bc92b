/*
 * Runs the interactive tour: tour_start resets the state and paints the first screen, tour_frame
 * handles one frame of input until Escape, and tour_finish gives the screen back. Keys and mouse
 * both end up in the same few actions, which change TourState and redraw with the pointer hidden.
 * Drawing settings live in the shared gr_state, so code that changes them here puts them back.
 */
#include "mode13/rastertour/tour.hpp"

#include <algorithm>
#include <string_view>

#include "mode13/raster/lines.hpp"
#include "mode13/raster/mouse.hpp"
#include "mode13/raster/palette.hpp"
#include "mode13/raster/random_clock.hpp"
#include "mode13/raster/surface.hpp"
#include "mode13/rastertour/art.hpp"
#include "mode13/rastertour/bars.hpp"
#include "mode13/rastertour/layout.hpp"
#include "mode13/rastertour/panels.hpp"

namespace rastertour {
namespace {

using raster::gr_state;

constexpr std::int16_t key_escape = 27;
constexpr std::int16_t key_tab = 9;
constexpr std::int16_t key_enter = 13;
constexpr std::int16_t arrow_step = 2;

// The library draws nothing with the pointer in mind: hide it, draw, show it.
template <class Draw>
void under_pointer(Draw draw) {
  raster::gr_pointer_hide();
  draw();
  raster::gr_pointer_show();
}

void show_panel(TourState& tour, int panel) {
  // Wraps both ways: 6 becomes 0, and -1 becomes (-1 + 6) % 6 = 5.
  tour.panel = (panel % panel_count + panel_count) % panel_count;
  // The next click then starts a new line instead of joining a point from the old picture.
  tour.pen_down = false;
  // Emptying the remembered texts makes update_clock draw them again on the fresh panel.
  tour.time_text = {};
  tour.date_text = {};
  under_pointer([&] {
    draw_title_bar(tour.panel, tour.pen);
    draw_panel(tour.panel);
  });
}

void show_pen(const TourState& tour) {
  under_pointer([&] { draw_title_bar(tour.panel, tour.pen); });
}

// The pen draws only between the bars, through the clip window.
template <class Draw>
void with_pen(const TourState& tour, Draw draw) {
  under_pointer([&] {
    raster::gr_set_clip(0, content_bottom, screen_width, content_top);
    gr_state.color = pen_colour(tour.pen);
    gr_state.write_mode = pen_write_mode(tour.pen);
    draw();
    // Bars and panels are drawn with these settings, so a mode such as Xor or the narrow clip
    // window must not outlast the pen.
    gr_state.write_mode = raster::Replace;
    raster::gr_set_clip(0, 0, screen_width, screen_height);
  });
}

// A click plots the first point, then draws a line from the last one.
void click(TourState& tour) {
  const std::int16_t x = tour.pointer_x, y = tour.pointer_y;
  with_pen(tour, [&] {
    if (tour.pen_down) {
      gr_state.line_style = pen_line_style(tour.pen);
      raster::gr_line(tour.pen_x, tour.pen_y, x, y);
      gr_state.line_style = 0xFFFF;
    } else {
      raster::gr_plot(x, y);
    }
  });
  // This point becomes the start of the next line, so repeated clicks make a connected path.
  tour.pen_down = true;
  tour.pen_x = x;
  tour.pen_y = y;
}

// Clamps to the screen, so a step left from x = 1 stops at 0. The mouse must be told as well, or
// handle_mouse would read its old place and pull the pointer back.
void move_pointer_by(TourState& tour, int dx, int dy) {
  tour.pointer_x = static_cast<std::int16_t>(std::clamp(tour.pointer_x + dx, 0, screen_width - 1));
  tour.pointer_y = static_cast<std::int16_t>(std::clamp(tour.pointer_y + dy, 0, screen_height - 1));
  // The driver keeps this position until the mouse itself moves.
  if (tour.mouse) raster::gr_mouse_set_position(tour.pointer_x, tour.pointer_y);
}

void handle_key(TourState& tour, std::int16_t key) {
  // The digits 1 to 6 give panels 0 to 5; other digits fall through to the switch and do nothing.
  if (key >= '1' && key < '1' + panel_count) return show_panel(tour, key - '1');
  switch (key) {
    case key_tab:
    case ' ':
    case raster::gr_key_page_down:
      return show_panel(tour, tour.panel + 1);
    case raster::gr_key_shift_tab:
    case raster::gr_key_page_up:
      return show_panel(tour, tour.panel - 1);
    case 'c':
    case 'C':
      // Redrawing the same panel wipes the sketching and also lifts the pen.
      return show_panel(tour, tour.panel);
    case 's':
    case 'S':
      next_line_style(tour.pen);
      return show_pen(tour);
    case 'n':
    case 'N':
      tour.pen_down = false;
      return;
    case key_enter:
      return click(tour);
    case raster::gr_key_left:
      return move_pointer_by(tour, -arrow_step, 0);
    case raster::gr_key_right:
      return move_pointer_by(tour, arrow_step, 0);
    case raster::gr_key_up:
      return move_pointer_by(tour, 0, arrow_step);
    case raster::gr_key_down:
      return move_pointer_by(tour, 0, -arrow_step);
    default:
      return;
  }
}

// Buttons act when pressed; the left one also draws while held and moved.
void handle_mouse(TourState& tour) {
  std::int16_t x = 0, y = 0, buttons = 0;
  raster::gr_mouse_status(x, y, buttons);
  // Keeps the buttons that are down now but were not last frame, so a held button acts once.
  const std::int16_t pressed = static_cast<std::int16_t>(buttons & ~tour.buttons);
  // Must be worked out before the pointer is overwritten below.
  const bool moved = x != tour.pointer_x || y != tour.pointer_y;
  tour.buttons = buttons;
  tour.pointer_x = x;
  tour.pointer_y = y;
  if (pressed & raster::gr_button_left) {
    click(tour);
  } else if ((buttons & raster::gr_button_left) && moved && tour.pen_down) {
    click(tour);
  }
  if (pressed & raster::gr_button_right) {
    next_colour(tour.pen);
    show_pen(tour);
  }
  if (pressed & raster::gr_button_middle) {
    next_write_mode(tour.pen);
    show_pen(tour);
  }
}

void update_clock(TourState& tour) {
  std::array<char, 9> time{}, date{};
  raster::clk_time_text(time);
  raster::clk_date_text(date);
  // Runs each frame on the text panel but redraws only when a text differs, which avoids needless
  // hiding of the pointer.
  if (time == tour.time_text && date == tour.date_text) return;
  tour.time_text = time;
  tour.date_text = date;
  under_pointer(
      [&] { draw_clock(std::string_view(time.data(), 8), std::string_view(date.data(), 8)); });
}

}  // namespace

void tour_start(TourState& tour) {
  tour = TourState{};
  // Comes before any drawing, since the tour's colours are indices into this palette.
  raster::pal_build_ramps();
  tour.mouse = raster::gr_mouse_init() == raster::gr_mouse_found;
  // Starts the mouse where the tour's pointer is, so the first frame does not make it jump.
  if (tour.mouse) raster::gr_mouse_set_position(tour.pointer_x, tour.pointer_y);

  // The pointer is not shown yet, so these draw without under_pointer.
  draw_help_bar();
  draw_title_bar(tour.panel, tour.pen);
  draw_panel(tour.panel);
  raster::gr_pointer_shape(arrow_pointer(), arrow_hot_x, arrow_hot_y);
  // Shown where the library keeps it, (0, 0), then moved: a move to the
  // place it already has would leave it hidden.
  raster::gr_pointer_show();
  raster::gr_pointer_move(tour.pointer_x, tour.pointer_y);
}

bool tour_frame(TourState& tour) {
  // Handles all waiting keys in one frame; 0 means none are left. Escape ends the tour at once,
  // leaving later keys unread.
  for (std::int16_t key = raster::gr_poll_key_extended(); key != 0;
       key = raster::gr_poll_key_extended()) {
    if (key == key_escape) return false;
    handle_key(tour, key);
  }
  // After the keys, so the mouse reports any position the arrows have just set.
  if (tour.mouse) handle_mouse(tour);
  if (tour.panel == text_panel) update_clock(tour);
  // Last, so the pointer lands where this frame's keys and mouse left it.
  raster::gr_pointer_move(tour.pointer_x, tour.pointer_y);
  return true;
}

void tour_finish() {
  // Hidden while the graphics mode is still set.
  raster::gr_pointer_hide();
  raster::gr_restore_mode();
}

}  // namespace rastertour
