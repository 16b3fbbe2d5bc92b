/*
 * Paints the still scene from the back forward, with row 0 at the bottom: water everywhere, then
 * the surface band and the sky, then the weed. The weed is made in reverse, as full-width rows of
 * colour that water then covers down to each column's random height. Drawing calls take their
 * colour from the shared gr_state, so it is set before each change of colour.
 */
#include "mode13/seascape/backdrop.hpp"

#include "mode13/raster/fills.hpp"
#include "mode13/raster/lines.hpp"
#include "mode13/raster/random_clock.hpp"
#include "mode13/raster/surface.hpp"
#include "mode13/seascape/colors.hpp"

namespace seascape {
namespace {

// Even columns 1..5, odd columns 6..10; the first two are fixed.
void grow_weed() {
  weed_height[0] = 5;
  weed_height[1] = 8;
  for (int x = 2; x < pc::screen_width; ++x) {
    // Neighbours alternate between short and tall: a draw of 2 gives 3 in column 4 and 8 in column
    // 5.
    weed_height[static_cast<std::size_t>(x)] =
        static_cast<std::uint8_t>(raster::rnd_below(5) + 1 + 5 * (x % 2));
  }
}

}  // namespace

std::array<std::uint8_t, pc::screen_width> weed_height;

void scene_draw_backdrop() {
  using raster::gr_state;
  raster::gr_clear(color_water);
  gr_state.color = color_band;
  // The right and top limits are exclusive: 180 to 183 paints rows 180..182, and the sky starts at
  // 183 without overlap.
  raster::gr_fill_rect(0, band_bottom, pc::screen_width, sky_bottom);
  gr_state.color = color_sky;
  raster::gr_fill_rect(0, sky_bottom, pc::screen_width, pc::screen_height);

  grow_weed();
  for (std::int16_t r = 0; r < weed_rows; ++r) {
    gr_state.color = static_cast<std::int16_t>(color_weed_base + r);
    raster::gr_hline(0, pc::screen_width - 1, r);
  }
  // Water from each column's weed top up to row 10, both ends drawn.
  gr_state.color = color_water;
  for (std::int16_t x = 0; x < pc::screen_width; ++x) {
    // Height 5 puts water on rows 5..10 and leaves weed on rows 0..4. Height 10 touches only row
    // 10, which is water already, so the line never runs backwards.
    raster::gr_vline(x, weed_height[static_cast<std::size_t>(x)], weed_rows);
  }
}

}  // namespace seascape
