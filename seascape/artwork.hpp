// The scene's sprites as the frame loop draws them: coloured through their
// tables at set-up, with mirrored copies, the fish's erase images and its
// sixteen colour variants per facing. Images are stored top row first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "mode13/seascape/colors.hpp"

namespace seascape {

inline constexpr std::int16_t plane_width = 30, plane_height = 10;
inline constexpr std::int16_t banner_width = 78, banner_height = 10;
inline constexpr std::int16_t boat_width = 26, boat_height = 4;
inline constexpr std::int16_t skier_width = 10, skier_height = 5;
inline constexpr std::int16_t submarine_width = 50, submarine_height = 27;
inline constexpr std::int16_t fish_width = 16, fish_height = 9;
inline constexpr std::int16_t bubble_size = 3;
inline constexpr int fish_variant_count = 16;

template <std::int16_t Width, std::int16_t Height>
using Image = std::array<std::uint8_t, static_cast<std::size_t>(Width* Height)>;

using PlaneImage = Image<plane_width, plane_height>;
using BannerImage = Image<banner_width, banner_height>;
using BoatImage = Image<boat_width, boat_height>;
using SkierImage = Image<skier_width, skier_height>;
using SubmarineImage = Image<submarine_width, submarine_height>;
using FishImage = Image<fish_width, fish_height>;
using BubbleShape = std::array<std::uint8_t, bubble_size>;  // one byte per row, bit 7 leftmost

// Stored index -> palette entry, per coloured sprite.
inline constexpr std::array<std::uint8_t, 16> plane_colors{
    color_sky,                     // 0
    pal_ramp_color(Yellow, 6),     // 1 fuselage and tail
    pal_ramp_color(Grey, 13),      // 2 propeller disc
    pal_ramp_color(Grey, 4),       // 3 engine
    pal_ramp_color(Yellow, 6),     // 4 fuselage and tail
    pal_ramp_color(Yellow, 8),     // 5 their lit shades
    pal_ramp_color(Yellow, 7),     // 6
    pal_ramp_color(Grey, 2),       // 7 struts, wheels and skid
    pal_ramp_color(Green, 4),      // 8 wings
    pal_ramp_color(LightBlue, 5),  // 9 pilot
};                                 // 10..15 unused: 0
inline constexpr std::array<std::uint8_t, 4> banner_colors{
    color_sky,                 // 0
    pal_ramp_color(Azure, 4),  // 1 lettering
    pal_ramp_color(Azure, 4),  // 2 outline and tow line
    pal_ramp_color(Grey, 12),  // 3 cloth
};
inline constexpr std::array<std::uint8_t, 8> boat_colors{
    color_sky,                   // 0
    pal_ramp_color(Red, 6),      // 1 hull and deck
    pal_ramp_color(Red, 3),      // 2
    pal_ramp_color(Red, 7),      // 3
    pal_ramp_color(Orange, 11),  // 4 windscreen
    color_spray,                 // 5
    pal_ramp_color(Grey, 4),     // 6 driver
    color_band,                  // 7
};
inline constexpr std::array<std::uint8_t, 7> skier_colors{
    color_sky,                   // 0
    pal_ramp_color(Orange, 1),   // 1 skis
    pal_ramp_color(Orange, 11),  // 2 body
    pal_ramp_color(Orange, 6),   // 3
    pal_ramp_color(Grey, 4),     // 4 head
    color_spray,                 // 5
    color_band,                  // 6
};
inline constexpr std::array<std::uint8_t, 9> submarine_colors{
    color_water,                 // 0
    pal_ramp_color(Yellow, 11),  // 1 hull
    pal_ramp_color(Orange, 9),   // 2 shading, from light to dark 6 2 3 4
    pal_ramp_color(Orange, 6),   // 3
    pal_ramp_color(Orange, 3),   // 4 also the portholes
    pal_ramp_color(Red, 6),      // 5 trim
    pal_ramp_color(Orange, 12),  // 6
    pal_ramp_color(Grey, 1),     // 7 outline
    pal_ramp_color(Azure, 4),    // 8 tower windows
};

// Coloured in place by scene_prepare_artwork.
extern PlaneImage plane_image;                  // faces left
extern BannerImage banner_image;                // tow line at its left end
extern std::array<BoatImage, 2> boat_frames;    // face right
extern std::array<SkierImage, 2> skier_frames;  // face right
extern SubmarineImage submarine_image;          // faces right
extern FishImage fish_image;                    // shades 0..15, faces left; 0 transparent
extern const std::array<BubbleShape, 2> bubble_shapes;

// Derived by scene_prepare_artwork.
extern FishImage fish_erase;           // water where the fish has a pixel, else 0
extern FishImage fish_mirrored;        // faces right
extern FishImage fish_erase_mirrored;  // faces right
extern std::array<FishImage, fish_variant_count> fish_variants;           // ramp v, face left
extern std::array<FishImage, fish_variant_count> fish_variants_mirrored;  // ramp v, face right
extern std::array<BoatImage, 2> boat_frames_mirrored;
extern std::array<SkierImage, 2> skier_frames_mirrored;
extern SubmarineImage submarine_mirrored;

// Every sprite back to its stored indices, the derived images cleared: the
// state of the program as loaded, so colouring happens once per run.
void scene_load_artwork();

// Colours the stored sprites through their tables and builds every derived
// and mirrored image. Runs once per run, after scene_load_artwork.
void scene_prepare_artwork();

}  // namespace seascape
