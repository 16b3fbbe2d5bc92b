#include "mode13/rastertour/program.hpp"

#include <optional>

#include "mode13/pc/console.hpp"
#include "mode13/pc/video.hpp"
#include "mode13/raster/surface.hpp"
#include "mode13/rastertour/tour.hpp"

namespace rastertour {
namespace {

TourState tour;

std::optional<int> start() {
  // A second run in the same process starts as a fresh process would.
  raster::gr_reset_library();
  raster::gr_set_mode();
  // Without any display nobody could see the tour or end it with a key.
  if (!pc::display_is_open()) {
    raster::gr_restore_mode();
    pc::write_standard_error(no_display_message);
    return 1;
  }
  tour_start(tour);
  return std::nullopt;
}

bool frame() { return tour_frame(tour); }

int finish() {
  tour_finish();
  return 0;
}

}  // namespace

const pc::Program& program() {
  static const pc::Program rastertour{
      "rastertour",
      "a tour of the raster library: lines, fills, write modes, images, fonts and a pointer to "
      "draw with; 1-6, Tab, Space or PgUp/PgDn change the panel, C clears it, the mouse (or the "
      "arrows and Enter) draws, S changes the line style, N lifts the pen, Esc quits",
      start, frame, finish};
  return rastertour;
}

}  // namespace rastertour
