// The tour's panels, one per part of the library. Each draws the whole
// content area between the bars, naming the calls it shows.
#pragma once

#include <string_view>

namespace rastertour {

inline constexpr int panel_count = 6;
inline constexpr int lines_panel = 0;
inline constexpr int fills_panel = 1;
inline constexpr int write_modes_panel = 2;
inline constexpr int images_panel = 3;
inline constexpr int text_panel = 4;
inline constexpr int sketch_panel = 5;

std::string_view panel_title(int panel);
void draw_panel(int panel);

// The live part of the text panel: the clock texts in their frame.
void draw_clock(std::string_view time_text, std::string_view date_text);

}  // namespace rastertour
