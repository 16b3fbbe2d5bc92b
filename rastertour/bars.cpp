/*
 * Paints the strips above and below the panel area: the title strip shows the panel's number, its
 * title and the pen's settings, the help strip two fixed lines of keys. Both draw through the
 * shared gr_state and count on its write mode being Replace. The title strip is repainted over
 * itself when the pen or panel changes, so it fills its whole area first.
 */
#include "mode13/rastertour/bars.hpp"

#include <array>
#include <string>

#include "mode13/raster/fills.hpp"
#include "mode13/raster/lines.hpp"
#include "mode13/raster/surface.hpp"
#include "mode13/raster/text.hpp"
#include "mode13/rastertour/colours.hpp"
#include "mode13/rastertour/layout.hpp"
#include "mode13/rastertour/panels.hpp"

namespace rastertour {
namespace {

constexpr std::int16_t title_colour = pal_ramp_color(Blue, 4);
constexpr std::int16_t help_colour = pal_ramp_color(Grey, 2);

constexpr std::string_view help_lines[] = {
    "Keys 1-6 or Tab: panel   Arrows: pointer   Enter: click   Esc: quit",
    "Mouse left: draw  right: colour  Alt/middle: mode  S: style  N: lift  C: clear",
};

}  // namespace

void draw_title_bar(int panel, const Pen& pen) {
  raster::gr_state.color = title_colour;
  raster::gr_fill_rect(0, title_bar_bottom, screen_width, screen_height);

  // Panels count from 0 but are shown from 1: panel 0 gives "1/6 Lines and boxes".
  const std::string title = std::to_string(panel + 1) + "/" + std::to_string(panel_count) + " " +
                            std::string(panel_title(panel));
  raster::gr_state.color = white;
  raster::gr_draw_string(3, title_bar_bottom + 1, title, raster::font_6x8);

  // The pen: a swatch of its colour, its write mode and a sample of its style.
  raster::gr_state.color = pen_colour(pen);
  raster::gr_fill_rect_rel(236, 192, 12, 6);
  raster::gr_state.color = light_grey;
  raster::gr_box_rel(235, 191, 14, 8);
  raster::gr_draw_string(252, 193, pen_mode_name(pen), raster::font_4x5);
  raster::gr_state.color = white;
  raster::gr_state.line_style = pen_line_style(pen);
  raster::gr_hline(284, 316, 195);
  raster::gr_hline(284, 316, 194);
  // The style is shared state; left dashed, it would break up lines drawn later.
  raster::gr_state.line_style = 0xFFFF;
}

void draw_help_bar() {
  raster::gr_state.color = help_colour;
  raster::gr_fill_rect(0, 0, screen_width, help_bar_end);
  raster::gr_state.color = light_grey;
  raster::gr_draw_string(2, 8, help_lines[0], raster::font_4x5);
  raster::gr_draw_string(2, 1, help_lines[1], raster::font_4x5);
}

}  // namespace rastertour
