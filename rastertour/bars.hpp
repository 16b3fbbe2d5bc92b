// The two bars around the panels: the title with the pen at the top, the
// keys and buttons at the bottom.
#pragma once

#include "mode13/rastertour/pen.hpp"

namespace rastertour {

void draw_title_bar(int panel, const Pen& pen);
void draw_help_bar();

}  // namespace rastertour
