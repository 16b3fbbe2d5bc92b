/*
 * Holds the scene's moving actors in three global records and gives the fish and bubbles their
 * random start values. Placement fills all fish before the first bubble, and since every value
 * comes from one shared generator, adding, dropping or moving a draw changes everything placed
 * after it. The scene state is not touched by placement, only by clearing.
 */
#include "mode13/seascape/actors.hpp"

#include "mode13/raster/random_clock.hpp"
#include "mode13/seascape/colors.hpp"

namespace seascape {
namespace {

using raster::rnd_below;

std::int16_t negated_if_drawn(std::int16_t value) {
  return rnd_below(2) != 0 ? static_cast<std::int16_t>(-value) : value;
}

// Each draw is its own statement: the order of the calls is the behaviour.
Fish placed_fish() {
  Fish fish;
  // Left edge at pixel 0..287, held as 0..2870 tenths; the row below is 16..163, held as
  // 160..1630.
  fish.x = static_cast<std::int16_t>(rnd_below(288) * 10);
  fish.y = static_cast<std::int16_t>((rnd_below(148) + 16) * 10);
  // Speed is 0.8 to 2.7 pixels a frame, never 0; the sign takes a draw of its own.
  const auto dx = static_cast<std::int16_t>(rnd_below(20) + 8);
  fish.dx = negated_if_drawn(dx);
  const auto dy = static_cast<std::int16_t>(rnd_below(6) + 2);
  fish.dy = negated_if_drawn(dy);
  fish.variant = rnd_below(16);
  return fish;
}

Bubble placed_bubble() {
  Bubble bubble;
  const std::int16_t vent = rnd_below(3);
  // Three separate column ranges: 25..74, 125..174 and 225..274.
  bubble.x = static_cast<std::int16_t>(vent * 100 + rnd_below(50) + 25);
  const std::int16_t layer = rnd_below(4);
  bubble.y = static_cast<std::int16_t>(layer * 75 + rnd_below(30) + 30);
  // Draws 6..9 pick shape 1, so four bubbles in ten on average are rings and the rest dots.
  bubble.shape = rnd_below(10) > 5 ? 1 : 0;
  bubble.color = color_bubble;
  return bubble;
}

}  // namespace

std::array<Fish, fish_count> fish_table;
std::array<Bubble, bubble_count> bubble_table;
SceneState scene_state;

void scene_place_actors() {
  for (Fish& fish : fish_table) fish = placed_fish();
  for (Bubble& bubble : bubble_table) bubble = placed_bubble();
}

void scene_clear_actors() {
  fish_table = {};
  bubble_table = {};
  // All zero, which is not the same as scene_start_state.
  scene_state = {};
}

}  // namespace seascape
