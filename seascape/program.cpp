#include "mode13/seascape/program.hpp"

#include <optional>

#include "mode13/pc/console.hpp"
#include "mode13/pc/video.hpp"
#include "mode13/raster/palette.hpp"
#include "mode13/raster/random_clock.hpp"
#include "mode13/raster/surface.hpp"
#include "mode13/seascape/actors.hpp"
#include "mode13/seascape/artwork.hpp"
#include "mode13/seascape/backdrop.hpp"
#include "mode13/seascape/frame_loop.hpp"

namespace seascape {
namespace {

// Everything the program owns back to its load-time value, so a second run
// in the same process starts as a fresh process would.
void load_program_state() {
  raster::gr_reset_library();
  scene_load_artwork();
  scene_clear_actors();
  weed_height = {};
  row_buffer = {};
}

std::optional<int> start() {
  load_program_state();
  raster::gr_set_mode();
  // Without any display nobody could see the scene or end it with a key.
  if (!pc::display_is_open()) {
    raster::gr_restore_mode();
    pc::write_standard_error(no_display_message);
    return 1;
  }
  raster::rnd_seed_from_clock();
  raster::pal_build_ramps();
  scene_prepare_artwork();
  scene_place_actors();
  scene_draw_backdrop();
  scene_state = scene_start_state;
  return std::nullopt;
}

bool frame() { return scene_frame(); }

int finish() { return 0; }

}  // namespace

const pc::Program& program() {
  static const pc::Program seascape{
      "seascape",
      "an underwater scene: weed, fish, bubbles, a submarine, and a boat and a biplane above; "
      "any key quits",
      start, frame, finish};
  return seascape;
}

}  // namespace seascape
