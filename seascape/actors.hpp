// The moving actors: fish, bubbles, and the one record of the submarine,
// the boat-and-skier group, the biplane and the weed sway. All fields are
// 16-bit, in the units named beside them.
#pragma once

#include <array>
#include <cstdint>

namespace seascape {

struct Fish {
  std::int16_t x = 0;        // tenths of a pixel: 10 x the left edge
  std::int16_t y = 0;        // tenths of a pixel: 10 x the bottom edge
  std::int16_t dx = 0;       // tenths per frame; negative = moving left
  std::int16_t dy = 0;       // tenths per frame; negative = moving down
  std::int16_t variant = 0;  // colour variant 0..15
};

struct Bubble {
  std::int16_t x = 0;      // pixels: the left edge
  std::int16_t y = 0;      // half pixels: 2 x the bottom edge
  std::int16_t shape = 0;  // index into bubble_shapes
  std::int16_t color = 0;  // palette entry it is drawn in
};

struct SceneState {
  std::int16_t plane_x = 0;       // left edge of the biplane, pixels
  std::int16_t boat_x = 0;        // reference x of the boat-and-skier group, pixels
  std::int16_t boat_dx = 0;       // pixels per frame
  std::int16_t boat_tick = 0;     // frames the group was drawn; bit 2 picks the picture
  std::int16_t submarine_x = 0;   // left edge, pixels
  std::int16_t submarine_y = 0;   // bottom edge, pixels
  std::int16_t submarine_dx = 0;  // pixels per frame
  std::int16_t sway_count = 0;    // frames since the last weed sway
  std::int16_t sway_phase = 0;    // bit 1: direction of the next sway (set: left)
};

inline constexpr int fish_count = 24;
inline constexpr int bubble_count = 10;

// boat_tick 0 shows the second boat-and-skier picture first.
inline constexpr SceneState scene_start_state{.plane_x = 1400,
                                              .boat_x = 400,
                                              .boat_dx = 2,
                                              .boat_tick = 0,
                                              .submarine_x = -500,
                                              .submarine_y = 100,
                                              .submarine_dx = 2,
                                              .sway_count = 0,
                                              .sway_phase = 1};

extern std::array<Fish, fish_count> fish_table;
extern std::array<Bubble, bubble_count> bubble_table;
extern SceneState scene_state;

// Start values of every fish, then every bubble, drawn from the random
// generator in a fixed order (seven draws per fish, five per bubble).
void scene_place_actors();

// Every record back to zero, as the program is loaded.
void scene_clear_actors();

}  // namespace seascape
