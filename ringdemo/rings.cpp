/*
 * Keeps the ring table and the random numbers that fill it. Placing a ring draws a candidate
 * straight into its table slot and repeats until its square overlaps no other ring's. One state
 * word serves every draw, so the seed and the order of calls fix the sequence of results.
 */
#include "mode13/ringdemo/rings.hpp"

#include "mode13/pc/video.hpp"

namespace ringdemo {

std::array<Ring, ring_count> ring_table{};

namespace {

std::uint32_t rand_state = 0;

// Squares of half-side max_radius: sharing an edge line is no clash.
bool clashes(const Ring& n, const Ring& o) {
  // Centres 100 and 120 with maxima 12 and 8 meet at column 112: 112 > 112 is false, so the two
  // rings do not clash.
  const int nm = n.max_radius, om = o.max_radius;
  return n.center_x + nm > o.center_x - om && n.center_x - nm < o.center_x + om &&
         n.center_y + nm > o.center_y - om && n.center_y - nm < o.center_y + om;
}

// Centres keep the largest radius clear of every edge: 16..303 and 16..183.
constexpr int edge_margin = 16;

std::int16_t draw_below(int n) { return static_cast<std::int16_t>(ring_rand() % n); }

}  // namespace

void ring_srand(std::uint16_t seed) { rand_state = seed; }

std::int16_t ring_rand() {
  rand_state = rand_state * 214013u + 2531011u;  // modulo 2^32 by unsigned wrap-around
  // Takes bits 16..30, so the result is never negative and the remainder in draw_below stays
  // within 0..n-1. Seed 0 gives 38 first, which is 2531011 / 65536 rounded down.
  return static_cast<std::int16_t>((rand_state >> 16) & 0x7FFF);
}

std::uint32_t ring_rand_state() { return rand_state; }

void ring_place(std::int16_t index) {
  if (index < 0 || index >= ring_count) return;
  Ring& ring = ring_table[static_cast<std::size_t>(index)];
  for (;;) {
    ring.center_x =
        static_cast<std::int16_t>(edge_margin + draw_below(pc::screen_width - 2 * edge_margin));
    ring.center_y =
        static_cast<std::int16_t>(edge_margin + draw_below(pc::screen_height - 2 * edge_margin));
    ring.radius = 0;
    ring.max_radius = static_cast<std::int16_t>(1 + draw_below(16));
    ring.color_base = static_cast<std::int16_t>(draw_below(16) * 16);
    bool clear = true;
    // Rings not placed yet are all zero and cannot clash: a candidate's left edge is at least 16 -
    // 16 = 0, and the test needs it below 0.
    for (int j = 0; j < ring_count && clear; ++j) {
      if (j != index && clashes(ring, ring_table[static_cast<std::size_t>(j)])) clear = false;
    }
    if (clear) return;
  }
}

std::int16_t ring_circle_color(const Ring& ring) {
  // Falls by one as the radius grows: base 32 and maximum 5 give 37 at the centre and 32 at the
  // outermost circle.
  return static_cast<std::int16_t>(ring.color_base + ring.max_radius - ring.radius);
}

void ring_reset_table() {
  ring_table = {};
  rand_state = 0;
}

}  // namespace ringdemo
