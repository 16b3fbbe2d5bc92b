// One frame of the living scene, and the steps it is made of, in the order
// scene_frame runs them. Each actor removes its own previous picture: the
// opaque sprites through their background border, fish and bubbles by an
// erase in water colour.
#pragma once

#include <array>
#include <cstdint>

#include "mode13/seascape/backdrop.hpp"

namespace seascape {

// 1 if the closed rectangles touch or overlap, else 0.
std::int16_t scene_overlaps(std::int16_t ax, std::int16_t ay, std::int16_t aw, std::int16_t ah,
                            std::int16_t bx, std::int16_t by, std::int16_t bw, std::int16_t bh);

void scene_move_plane();              // biplane and banner, 2 pixels left
void scene_move_boat();               // boat and skier, drawn inside their window
void scene_move_submarine();          // sideways, maybe a row up or down
void scene_fish_over_submarine();     // fish overlapping the submarine drawn again
void scene_bubbles_over_submarine();  // bubbles overlapping it drawn again
void scene_move_fish();               // erase, move, maybe turn, draw
void scene_move_bubbles();            // erase, rise, drift, maybe restart, draw
void scene_sway_weed();               // every 32nd frame rows 8 and 9 shift a pixel

// The screen row the weed sway copies through.
extern std::array<std::uint8_t, pc::screen_width> row_buffer;

// One pass: the key poll, then every step above. False when a key ended
// the loop (the video mode is restored, nothing is drawn).
bool scene_frame();

}  // namespace seascape
