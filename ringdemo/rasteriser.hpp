// Circles of the ring demo, traced by a two-region midpoint algorithm and
// painted two pixels thick toward the centre, straight into video memory.
#pragma once

#include <cstdint>

namespace ringdemo {

// The outline of radius r (0..16) around (cx, cy), 16 <= cx <= 303 and
// 16 <= cy <= 183 (row from the top), in the low 8 bits of c. Calls outside
// that range draw nothing.
void ring_draw_circle(std::int16_t cx, std::int16_t cy, std::int16_t r, std::int16_t c);

// The four mirrored points of offset (a, b), and the pixels one step inward
// unless a read-back says the previous circle is already there.
void ring_plot_quadrants(std::int16_t a, std::int16_t b, std::int16_t cx, std::int16_t cy,
                         std::int16_t c);

}  // namespace ringdemo
