/*
 * Turns the sprite grids into the images the scene draws. At compile time the grids are checked
 * and converted to constant arrays of small indices. Loading copies these into the global images;
 * preparing then replaces the indices by palette entries and builds the mirrored, erase and
 * variant images. A load must come before each preparation, because most images are coloured in
 * place and lose their indices. The fish is the exception: its base image keeps its shades, and
 * the colours go into separate variants.
 */
#include "mode13/seascape/artwork.hpp"

#include <algorithm>
#include <span>

#include "mode13/raster/images.hpp"
#include "mode13/seascape/colors.hpp"
#include "mode13/seascape/sprites.hpp"

namespace seascape {
namespace {

// The largest stored index of a grid, so each table is known to cover its sprite.
template <std::size_t N>
consteval std::uint8_t largest(const std::array<std::uint8_t, N>& bytes) {
  std::uint8_t most = 0;
  for (std::uint8_t b : bytes) most = std::max(most, b);
  return most;
}

// A grid that fails the check for its width stops the build, so a changed drawing cannot reach the
// conversions below with bad rows.
static_assert(rows_are_well_formed(art::plane_rows, plane_width));
static_assert(rows_are_well_formed(art::banner_rows, banner_width));
static_assert(rows_are_well_formed(art::boat_frame0_rows, boat_width));
static_assert(rows_are_well_formed(art::boat_frame1_rows, boat_width));
static_assert(rows_are_well_formed(art::skier_frame0_rows, skier_width));
static_assert(rows_are_well_formed(art::skier_frame1_rows, skier_width));
static_assert(rows_are_well_formed(art::submarine_rows, submarine_width));
static_assert(rows_are_well_formed(art::fish_rows, fish_width));
static_assert(rows_are_well_formed(art::bubble_dot_rows, bubble_size));
static_assert(rows_are_well_formed(art::bubble_ring_rows, bubble_size));

constexpr PlaneImage stored_plane = grid_bytes<plane_width, plane_height>(art::plane_rows);
constexpr BannerImage stored_banner = grid_bytes<banner_width, banner_height>(art::banner_rows);
constexpr std::array<BoatImage, 2> stored_boat{
    grid_bytes<boat_width, boat_height>(art::boat_frame0_rows),
    grid_bytes<boat_width, boat_height>(art::boat_frame1_rows)};
constexpr std::array<SkierImage, 2> stored_skier{
    grid_bytes<skier_width, skier_height>(art::skier_frame0_rows),
    grid_bytes<skier_width, skier_height>(art::skier_frame1_rows)};
constexpr SubmarineImage stored_submarine =
    grid_bytes<submarine_width, submarine_height>(art::submarine_rows);
constexpr FishImage stored_fish = grid_bytes<fish_width, fish_height>(art::fish_rows);

// The plane's table has 16 entries but colours only 0..9, so the bound is the last coloured index
// and not the table size, as it is for the other sprites.
static_assert(largest(stored_plane) <= 9);
static_assert(largest(stored_banner) < banner_colors.size());
static_assert(largest(stored_boat[0]) < boat_colors.size());
static_assert(largest(stored_boat[1]) < boat_colors.size());
static_assert(largest(stored_skier[0]) < skier_colors.size());
static_assert(largest(stored_skier[1]) < skier_colors.size());
static_assert(largest(stored_submarine) < submarine_colors.size());
// Bit 7 is the left column: C0 C0 00 is a 2 x 2 block in the top left corner, and 40 A0 40 is four
// pixels around an empty centre.
static_assert(grid_bits<bubble_size, bubble_size>(art::bubble_dot_rows) ==
              BubbleShape{0xC0, 0xC0, 0x00});
static_assert(grid_bits<bubble_size, bubble_size>(art::bubble_ring_rows) ==
              BubbleShape{0x40, 0xA0, 0x40});
// A variant adds up to 16 x 15 to a shade; it must stay a byte.
static_assert(largest(stored_fish) <= 14);

template <std::size_t N, std::size_t M>
void color_in_place(std::array<std::uint8_t, N>& image, const std::array<std::uint8_t, M>& table) {
  // An index past the end of the table becomes 0. Each pixel is overwritten by its colour, so a
  // second pass over the same image would look up colours as if they were indices.
  for (std::uint8_t& b : image) b = b < M ? table[b] : 0;
}

template <std::size_t N>
void mirror(const std::array<std::uint8_t, N>& source, std::array<std::uint8_t, N>& destination,
            std::int16_t width, std::int16_t height) {
  raster::gr_mirror_copy(source, destination, width, height);
}

FishImage erase_image_of(const FishImage& fish) {
  FishImage erase{};
  for (std::size_t i = 0; i < fish.size(); ++i) erase[i] = fish[i] != 0 ? color_water : 0;
  return erase;
}

FishImage variant_of(const FishImage& fish, int variant) {
  FishImage coloured{};
  for (std::size_t i = 0; i < fish.size(); ++i) {
    // Shade 0 skips the ramp, so it stays 0, the transparent mark, in every variant.
    coloured[i] = fish[i] != 0 ? static_cast<std::uint8_t>(pal_ramp_color(variant, fish[i])) : 0;
  }
  return coloured;
}

}  // namespace

PlaneImage plane_image;
BannerImage banner_image;
std::array<BoatImage, 2> boat_frames;
std::array<SkierImage, 2> skier_frames;
SubmarineImage submarine_image;
FishImage fish_image;

// These are bit masks with no colour of their own, so they are constant and take no part in
// loading or colouring.
const std::array<BubbleShape, 2> bubble_shapes{
    grid_bits<bubble_size, bubble_size>(art::bubble_dot_rows),
    grid_bits<bubble_size, bubble_size>(art::bubble_ring_rows)};

FishImage fish_erase;
FishImage fish_mirrored;
FishImage fish_erase_mirrored;
std::array<FishImage, fish_variant_count> fish_variants;
std::array<FishImage, fish_variant_count> fish_variants_mirrored;
std::array<BoatImage, 2> boat_frames_mirrored;
std::array<SkierImage, 2> skier_frames_mirrored;
SubmarineImage submarine_mirrored;

void scene_load_artwork() {
  // Copies, so the stored constants keep their indices and every load can start again from them.
  plane_image = stored_plane;
  banner_image = stored_banner;
  boat_frames = stored_boat;
  skier_frames = stored_skier;
  submarine_image = stored_submarine;
  fish_image = stored_fish;
  fish_erase = {};
  fish_mirrored = {};
  fish_erase_mirrored = {};
  fish_variants = {};
  fish_variants_mirrored = {};
  boat_frames_mirrored = {};
  skier_frames_mirrored = {};
  submarine_mirrored = {};
}

void scene_prepare_artwork() {
  // The fish image is only read in this function; its shades serve the erase image and all sixteen
  // variants.
  fish_erase = erase_image_of(fish_image);
  // Must come before the loop, which colours this copy for the right-facing variants. Colouring
  // works pixel by pixel, so mirroring once here gives the same images as mirroring each finished
  // variant.
  mirror(fish_image, fish_mirrored, fish_width, fish_height);
  mirror(fish_erase, fish_erase_mirrored, fish_width, fish_height);
  for (int v = 0; v < fish_variant_count; ++v) {
    fish_variants[static_cast<std::size_t>(v)] = variant_of(fish_image, v);
    fish_variants_mirrored[static_cast<std::size_t>(v)] = variant_of(fish_mirrored, v);
  }

  // The plane and the banner have no mirrored copies, so colouring completes them.
  color_in_place(plane_image, plane_colors);
  color_in_place(banner_image, banner_colors);
  for (std::size_t f = 0; f < boat_frames.size(); ++f) {
    // Colour first, then mirror: the copy takes over finished palette entries. In the other order
    // the mirrored frame would hold raw indices.
    color_in_place(boat_frames[f], boat_colors);
    mirror(boat_frames[f], boat_frames_mirrored[f], boat_width, boat_height);
  }
  for (std::size_t f = 0; f < skier_frames.size(); ++f) {
    color_in_place(skier_frames[f], skier_colors);
    mirror(skier_frames[f], skier_frames_mirrored[f], skier_width, skier_height);
  }
  // Index 0 becomes water here, while the plane, banner, boat and skier tables turn it into sky;
  // only the fish keeps 0 as transparent.
  color_in_place(submarine_image, submarine_colors);
  mirror(submarine_image, submarine_mirrored, submarine_width, submarine_height);
}

}  // namespace seascape
