// The ring table, its random source and the placement rule.
#pragma once

#include <array>
#include <cstdint>

namespace ringdemo {

struct Ring {
  std::int16_t center_x = 0;    // column, 16..303 once placed
  std::int16_t center_y = 0;    // row from the top, 16..183 once placed
  std::int16_t radius = 0;      // radius of the circle drawn next frame
  std::int16_t max_radius = 0;  // 1..16 once placed
  std::int16_t color_base = 0;  // first index of the ring's ramp: 0, 16, ..., 240
};

inline constexpr int ring_count = 16;
extern std::array<Ring, ring_count> ring_table;

// The 32-bit linear congruential source of the whole program.
void ring_srand(std::uint16_t seed);
std::int16_t ring_rand();  // 0..32767
std::uint32_t ring_rand_state();

// New centre, maximum radius and colour for ring `index`, radius 0, clear of
// the squares of every other ring.
void ring_place(std::int16_t index);

// Colour of the circle the ring draws at its current radius.
std::int16_t ring_circle_color(const Ring& ring);

// Every field of every ring back to 0, as at program start.
void ring_reset_table();

}  // namespace ringdemo
