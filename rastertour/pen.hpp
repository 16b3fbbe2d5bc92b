// The pen the mouse draws with: a colour, a write mode and a line style,
// each picked from a short list by a button or a key.
#pragma once

#include <cstdint>
#include <string_view>

namespace rastertour {

struct Pen {
  int colour_choice = 0;
  int mode_choice = 0;
  int style_choice = 0;
};

std::int16_t pen_colour(const Pen& pen);
std::int16_t pen_write_mode(const Pen& pen);
std::uint16_t pen_line_style(const Pen& pen);
std::string_view pen_mode_name(const Pen& pen);

void next_colour(Pen& pen);
void next_write_mode(Pen& pen);
void next_line_style(Pen& pen);

}  // namespace rastertour
