// The tour's state and its frame: input from the keyboard and the mouse
// turned into panel changes and drawing, with the pointer kept on top.
#pragma once

#include <array>
#include <cstdint>

#include "mode13/rastertour/pen.hpp"

namespace rastertour {

struct TourState {
  int panel = 0;
  bool mouse = false;  // a mouse driver answered
  // The pointer, library coordinates; the mouse or the arrow keys move it.
  std::int16_t pointer_x = 160, pointer_y = 100;
  std::int16_t buttons = 0;  // as last read, Alt counting as the middle button
  // Where the pen last drew; a click draws a line from there.
  bool pen_down = false;
  std::int16_t pen_x = 0, pen_y = 0;
  Pen pen;
  std::array<char, 9> time_text{};  // as last shown on the text panel
  std::array<char, 9> date_text{};
};

// In the 320 x 200 mode: loads the palette, sets the mouse up and draws
// the first panel with the pointer over it.
void tour_start(TourState& tour);
// One frame; false once Esc was pressed.
bool tour_frame(TourState& tour);
// Back to the start-up display.
void tour_finish();

}  // namespace rastertour
