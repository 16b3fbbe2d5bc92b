/*
 * Advances the scene by one frame, painting straight onto the screen. The steps update the shared
 * scene_state, fish_table and bubble_table and draw at once, so their order in scene_frame decides
 * what ends up on top. The submarine is painted, the fish and bubbles it covered are repainted at
 * their old places, and only then do those erase themselves and move. Rows count upward from the
 * bottom; fish positions are in tenths of a pixel, bubble heights in half pixels.
 */
#include "mode13/seascape/frame_loop.hpp"

#include <span>

#include "mode13/raster/images.hpp"
#include "mode13/raster/random_clock.hpp"
#include "mode13/raster/surface.hpp"
#include "mode13/seascape/actors.hpp"
#include "mode13/seascape/artwork.hpp"
#include "mode13/seascape/colors.hpp"

namespace seascape {
namespace {

using raster::gr_state;
using raster::rnd_below;

// Rows of the sprites' bottom edges.
constexpr std::int16_t plane_row = 188;
constexpr std::int16_t banner_row = 189;
constexpr std::int16_t boat_row = 181;

constexpr std::int16_t plane_gone_x = -108;  // the banner's last column has left
constexpr std::int16_t plane_restart_x = 4000;
constexpr std::int16_t plane_step = 2;

// Both turning points lie outside the drawing window below, so the boat and skier are never seen
// switching to their mirrored pictures.
constexpr std::int16_t boat_turn_right_x = 500;
constexpr std::int16_t boat_turn_left_x = -300;
// The group is drawn only while boat_x lies strictly between these.
constexpr std::int16_t boat_window_left_x = -80;
constexpr std::int16_t boat_window_right_x = 400;
constexpr std::int16_t boat_offset = 30;            // heading right: boat ahead of the skier
constexpr std::int16_t skier_offset_mirrored = 46;  // heading left: skier behind the boat

constexpr std::int16_t submarine_turn_x = 800;
constexpr std::int16_t submarine_top_y = 145;
constexpr std::int16_t submarine_bottom_y = 30;

constexpr std::int16_t fish_right_limit = 3700;  // tenths: wholly off-screen beyond these
constexpr std::int16_t fish_left_limit = -660;
constexpr std::int16_t fish_top_limit = 1640;
constexpr std::int16_t fish_bottom_limit = 160;

constexpr std::int16_t bubble_top_row = 177;  // a bottom row above this restarts
constexpr std::int16_t bubble_right_x = 317;
constexpr std::int16_t sway_quiet_frames = 30;     // exceeded: sway (every 32nd frame)
constexpr std::int16_t sway_lowest_bubble_y = 20;  // half pixels: bottom edge below row 10
constexpr std::int16_t sway_rows[] = {8, 9};

// 16-bit counters wrap on purpose; only low bits of them are read.
std::int16_t wrapping_increment(std::int16_t value) {
  // 32767 becomes -32768 while the low bits run on unbroken, so the & 4 and & 2 tests keep their
  // rhythm.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value) + 1u);
}

std::int16_t negated(std::int16_t value) { return static_cast<std::int16_t>(-value); }

// Division rounds toward zero, so -9 to 9 tenths all give column 0. Drawing and erasing share this
// rounding, so an erase lands on the picture it removes.
std::int16_t column_of(const Fish& fish) { return static_cast<std::int16_t>(fish.x / 10); }
std::int16_t row_of(const Fish& fish) { return static_cast<std::int16_t>(fish.y / 10); }
std::int16_t row_of(const Bubble& bubble) { return static_cast<std::int16_t>(bubble.y >> 1); }

const FishImage& picture_of(const Fish& fish) {
  const auto variant = static_cast<std::size_t>(fish.variant & (fish_variant_count - 1));
  return fish.dx < 0 ? fish_variants[variant] : fish_variants_mirrored[variant];
}

const FishImage& erase_picture_of(const Fish& fish) {
  return fish.dx < 0 ? fish_erase : fish_erase_mirrored;
}

void draw_fish(const Fish& fish, const FishImage& picture) {
  raster::gr_put_image_transparent(picture, column_of(fish), row_of(fish), fish_width, fish_height);
}

void draw_bubble(const Bubble& bubble, std::int16_t color) {
  gr_state.color = color;
  const BubbleShape& shape = bubble_shapes[bubble.shape == 1 ? 1 : 0];
  raster::gr_put_bits(shape, bubble.x, row_of(bubble), bubble_size, bubble_size);
}

std::int16_t overlaps_submarine(std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h) {
  const SceneState& s = scene_state;
  return scene_overlaps(x, y, w, h, s.submarine_x, s.submarine_y, submarine_width,
                        submarine_height);
}

// Off either side: a new colour, the step undone, back the other way at a
// new speed, and a new slant.
void turn_fish_round(Fish& fish) {
  fish.variant = rnd_below(16);
  // Undoing the step puts x back inside the limits, so the fish does not turn again next frame:
  // from 3695 with dx 10 it reaches 3705, returns to 3695, and dx becomes -8 to -27.
  fish.x = static_cast<std::int16_t>(fish.x - fish.dx);
  const auto speed = static_cast<std::int16_t>(rnd_below(20) + 8);
  fish.dx = fish.dx < 0 ? speed : negated(speed);
  const auto slant = static_cast<std::int16_t>(rnd_below(6) + 2);
  fish.dy = rnd_below(2) != 0 ? negated(slant) : slant;
}

void turn_fish_vertically(Fish& fish) {
  fish.y = static_cast<std::int16_t>(fish.y - fish.dy);
  const auto slant = static_cast<std::int16_t>(rnd_below(6) + 2);
  fish.dy = fish.dy < 0 ? slant : negated(slant);
}

void move_one_fish(Fish& fish) {
  // The erase must come before any change to x, y or dx, because the old picture's place and
  // facing are worked out from them.
  draw_fish(fish, erase_picture_of(fish));
  fish.x = static_cast<std::int16_t>(fish.x + fish.dx);
  if (fish.x > fish_right_limit || fish.x < fish_left_limit) turn_fish_round(fish);
  fish.y = static_cast<std::int16_t>(fish.y + fish.dy);
  if (fish.y > fish_top_limit || fish.y < fish_bottom_limit) turn_fish_vertically(fish);
  draw_fish(fish, picture_of(fish));
  // Two of 256 values reverse the slant, about one frame in 128. Changing dy after the drawing is
  // harmless to the next erase; changing dx would make it pick the wrong facing.
  if ((raster::rnd_next() & 0xFF) < 2) fish.dy = negated(fish.dy);
}

// At one of the three vents, two rows above the weed of its column.
void restart_bubble(Bubble& bubble) {
  bubble.x = static_cast<std::int16_t>(rnd_below(3) * 100 + 50);
  // x is set first because it indexes weed_height. Doubling turns rows into half pixels: a height
  // of 10 gives y 24, which is row 12.
  bubble.y = static_cast<std::int16_t>(2 * (weed_height[static_cast<std::size_t>(bubble.x)] + 2));
  bubble.shape = rnd_below(10) > 5 ? 1 : 0;
}

void move_one_bubble(Bubble& bubble) {
  draw_bubble(bubble, color_water);
  bubble.y = static_cast<std::int16_t>(bubble.y + 1);
  // y grows by one half pixel a frame, so this drift of -1, 0 or 1 column comes every fourth
  // frame, or every two rows.
  if ((bubble.y & 3) == 0) bubble.x = static_cast<std::int16_t>(bubble.x + rnd_below(3) - 1);
  if (row_of(bubble) > bubble_top_row || bubble.x < 0 || bubble.x > bubble_right_x) {
    restart_bubble(bubble);
  }
  draw_bubble(bubble, bubble.color);
}

// Bubbles touching the top weed rows, so the shift never copies them.
void draw_low_bubbles(bool erase) {
  for (const Bubble& bubble : bubble_table) {
    if (bubble.y < sway_lowest_bubble_y) draw_bubble(bubble, erase ? color_water : bubble.color);
  }
}

}  // namespace

std::array<std::uint8_t, pc::screen_width> row_buffer;

// Edges that only meet count: x 0 with width 10 against bx 10 gives 1, against bx 11 gives 0.
std::int16_t scene_overlaps(std::int16_t ax, std::int16_t ay, std::int16_t aw, std::int16_t ah,
                            std::int16_t bx, std::int16_t by, std::int16_t bw, std::int16_t bh) {
  // Sums are taken in int, so no edge wraps around.
  if (ax + aw < bx) return 0;
  if (bx + bw < ax) return 0;
  if (ay + ah < by) return 0;
  if (by + bh < ay) return 0;
  return 1;
}

void scene_move_plane() {
  SceneState& s = scene_state;
  if (s.plane_x <= plane_gone_x) {
    s.plane_x = plane_restart_x;
    return;
  }
  // Nothing erases the old picture; the sprite's own border must cover the columns it leaves, so a
  // larger plane_step needs a wider border.
  s.plane_x = static_cast<std::int16_t>(s.plane_x - plane_step);
  raster::gr_put_image(plane_image, s.plane_x, plane_row, plane_width, plane_height);
  raster::gr_put_image(banner_image, static_cast<std::int16_t>(s.plane_x + plane_width), banner_row,
                       banner_width, banner_height);
}

void scene_move_boat() {
  SceneState& s = scene_state;
  s.boat_x = static_cast<std::int16_t>(s.boat_x + s.boat_dx);
  // The reversed step has the same size, so the next frame returns to the last position within the
  // limit and the direction does not flip again.
  if (s.boat_x > boat_turn_right_x) s.boat_dx = negated(s.boat_dx);
  if (s.boat_x < boat_turn_left_x) s.boat_dx = negated(s.boat_dx);
  if (s.boat_x <= boat_window_left_x || s.boat_x >= boat_window_right_x) return;

  // The tick advances only on drawn frames, and the picture changes every four of them: ticks 0 to
  // 3 use frame 1, ticks 4 to 7 frame 0.
  const std::size_t f = (s.boat_tick & 4) != 0 ? 0 : 1;
  s.boat_tick = wrapping_increment(s.boat_tick);
  if (s.boat_dx > 0) {
    raster::gr_put_image(boat_frames[f], static_cast<std::int16_t>(s.boat_x + boat_offset),
                         boat_row, boat_width, boat_height);
    raster::gr_put_image(skier_frames[f], s.boat_x, boat_row, skier_width, skier_height);
  } else {
    raster::gr_put_image(boat_frames_mirrored[f], s.boat_x, boat_row, boat_width, boat_height);
    raster::gr_put_image(skier_frames_mirrored[f],
                         static_cast<std::int16_t>(s.boat_x + skier_offset_mirrored), boat_row,
                         skier_width, skier_height);
  }
}

void scene_move_submarine() {
  SceneState& s = scene_state;
  if (s.submarine_x < -submarine_turn_x || s.submarine_x > submarine_turn_x) {
    s.submarine_dx = negated(s.submarine_dx);
  }
  s.submarine_x = static_cast<std::int16_t>(s.submarine_x + s.submarine_dx);
  // One random number decides both moves, so a frame never does both; each comes up about one time
  // in ten.
  const std::int16_t r = rnd_below(10);
  if (r == 1 && s.submarine_y < submarine_top_y) ++s.submarine_y;
  if (r == 2 && s.submarine_y > submarine_bottom_y) --s.submarine_y;
  const SubmarineImage& picture = s.submarine_dx > 0 ? submarine_image : submarine_mirrored;
  raster::gr_put_image(picture, s.submarine_x, s.submarine_y, submarine_width, submarine_height);
}

// The opaque submarine has just covered these fish, which have not moved yet this frame, so their
// stored positions still say where to restore them.
void scene_fish_over_submarine() {
  for (const Fish& fish : fish_table) {
    if (overlaps_submarine(column_of(fish), row_of(fish), fish_width, fish_height) == 1) {
      draw_fish(fish, picture_of(fish));
    }
  }
}

void scene_bubbles_over_submarine() {
  for (const Bubble& bubble : bubble_table) {
    if (overlaps_submarine(bubble.x, row_of(bubble), bubble_size, bubble_size) == 1) {
      draw_bubble(bubble, bubble.color);
    }
  }
}

void scene_move_fish() {
  for (Fish& fish : fish_table) move_one_fish(fish);
}

void scene_move_bubbles() {
  for (Bubble& bubble : bubble_table) move_one_bubble(bubble);
}

void scene_sway_weed() {
  SceneState& s = scene_state;
  // The count before the increment is tested: 0 to 30 return, 31 sways and resets, which makes 32
  // frames.
  const std::int16_t quiet_frames = s.sway_count;
  s.sway_count = wrapping_increment(s.sway_count);
  if (quiet_frames <= sway_quiet_frames) return;

  // Only bubbles need lifting out: the lower limits of fish and submarine, rows 16 and 30, lie
  // above the shifted rows.
  draw_low_bubbles(true);
  // Phases 0 and 1 shift right, 2 and 3 left, so the shifts cancel out over four sways.
  const std::int16_t shift = (s.sway_phase & 2) != 0 ? -1 : 1;
  for (std::int16_t row : sway_rows) {
    raster::gr_get_image(row_buffer, 0, row, pc::screen_width, 1);
    raster::gr_put_image(row_buffer, shift, row, pc::screen_width, 1);
  }
  s.sway_phase = wrapping_increment(s.sway_phase);
  s.sway_count = 0;
  draw_low_bubbles(false);
}

bool scene_frame() {
  if (raster::gr_poll_key() != 0) {
    raster::gr_restore_mode();
    return false;
  }
  scene_move_plane();
  scene_move_boat();
  scene_move_submarine();
  scene_fish_over_submarine();
  scene_bubbles_over_submarine();
  scene_move_fish();
  scene_move_bubbles();
  scene_sway_weed();
  return true;
}

}  // namespace seascape
