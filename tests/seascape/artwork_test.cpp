/*
 * Loads and prepares the scene's pictures, then checks the properties that the drawing code
 * depends on. scene_load_artwork must run before scene_prepare_artwork, which leaves coloured
 * images, mirrored copies, fish variants and erase masks in global arrays. Moving sprites such as
 * the boat and submarine are drawn opaque and carry their own background border, whereas the fish
 * treat 0 as transparent and need a separate mask to be erased. Rows are stored from the top of
 * the picture downward.
 */
#include "mode13/seascape/artwork.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <span>
#include <vector>

#include "mode13/raster/surface.hpp"
#include "mode13/seascape/colors.hpp"
#include "mode13/seascape/pixel_grid.hpp"
#include "mode13/seascape/sprites.hpp"

namespace {

using namespace seascape;

class Artwork : public ::testing::Test {
 protected:
  void SetUp() override {
    raster::gr_reset_library();
    scene_load_artwork();
    scene_prepare_artwork();
  }
};

std::uint8_t at(std::span<const std::uint8_t> image, int width, int row, int column) {
  return image[static_cast<std::size_t>(row * width + column)];
}

std::set<int> colors_of(std::span<const std::uint8_t> image) {
  return {image.begin(), image.end()};
}

// Compares column c of one picture with column width - 1 - c of the other. The size check comes
// first so that indexing by the shape of `a` stays inside `b`.
bool is_mirror(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b, int width,
               int height) {
  if (a.size() != b.size()) return false;
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) {
      if (at(a, width, r, c) != at(b, width, r, width - 1 - c)) return false;
    }
  }
  return true;
}

TEST_F(Artwork, ColouredSpritesHoldOnlyTheirTablesEntriesAndNoZero) {
  const std::set<int> plane{249, 182, 13, 4, 184, 183, 2, 148, 245};
  const std::set<int> banner{249, 100, 12};
  const std::set<int> boat{249, 22, 19, 23, 203, 252, 4, 246};
  const std::set<int> skier{249, 193, 203, 198, 4, 252, 246};
  const std::set<int> submarine{242, 187, 201, 198, 195, 22, 204, 1, 100};
  EXPECT_EQ(colors_of(plane_image), plane);
  EXPECT_EQ(colors_of(banner_image), banner);
  for (int f = 0; f < 2; ++f) {
    SCOPED_TRACE(f);
    // A single frame need not use the whole table, so this asks for a subset and not equality.
    // std::ranges::includes needs sorted input, which std::set provides.
    EXPECT_TRUE(std::ranges::includes(boat, colors_of(boat_frames[f])));
    EXPECT_TRUE(std::ranges::includes(boat, colors_of(boat_frames_mirrored[f])));
    EXPECT_TRUE(std::ranges::includes(skier, colors_of(skier_frames[f])));
    EXPECT_TRUE(std::ranges::includes(skier, colors_of(skier_frames_mirrored[f])));
  }
  EXPECT_EQ(colors_of(submarine_image), submarine);
  EXPECT_EQ(colors_of(submarine_mirrored), submarine);
}

// An opaque sprite wipes its own trail. The boat and skier move 2 pixels a frame, so the two
// columns at the trailing end must hold background to cover what the previous picture left there:
// columns 0 and 1 when heading right, the last two in the mirrored copy. With a narrower border,
// stripes of the old picture would stay on the screen.
TEST_F(Artwork, OpaqueSpritesCarryTheBackgroundBorderTheLoopReliesOn) {
  for (int f = 0; f < 2; ++f) {
    SCOPED_TRACE(f);
    for (int r = 0; r < boat_height; ++r) {
      // The sprite straddles the horizon, so its border has to change colour at the same row as
      // the scene behind it.
      const std::uint8_t background = r < 2 ? color_sky : color_band;
      for (int c : {0, 1}) {
        EXPECT_EQ(at(boat_frames[f], boat_width, r, c), background) << r << "," << c;
        EXPECT_EQ(at(boat_frames_mirrored[f], boat_width, r, boat_width - 1 - c), background);
      }
    }
    for (int r = 0; r < skier_height; ++r) {
      const std::uint8_t background = r < 3 ? color_sky : color_band;
      for (int c : {0, 1}) {
        EXPECT_EQ(at(skier_frames[f], skier_width, r, c), background) << r << "," << c;
        EXPECT_EQ(at(skier_frames_mirrored[f], skier_width, r, skier_width - 1 - c), background);
      }
    }
  }
  for (int r = 0; r < submarine_height; ++r) {
    EXPECT_EQ(at(submarine_image, submarine_width, r, 0), color_water) << r;
    EXPECT_EQ(at(submarine_image, submarine_width, r, 1), color_water) << r;
  }
  // The submarine also shifts by up to one row a frame, so one row of water above and one below
  // are enough to cover its vertical movement.
  for (int c = 0; c < submarine_width; ++c) {
    EXPECT_EQ(at(submarine_image, submarine_width, 0, c), color_water) << c;
    EXPECT_EQ(at(submarine_image, submarine_width, submarine_height - 1, c), color_water) << c;
  }
  // The plane flies left with the banner behind it, so here the trailing columns are the last two
  // on the right.
  for (int r = 0; r < banner_height; ++r) {
    EXPECT_EQ(at(banner_image, banner_width, r, banner_width - 1), color_sky) << r;
    EXPECT_EQ(at(banner_image, banner_width, r, banner_width - 2), color_sky) << r;
  }
  // The banner flies a row higher than the biplane, so the biplane's
  // bottom row is the one its trailing columns leave uncovered.
  EXPECT_EQ(at(plane_image, plane_width, plane_height - 1, plane_width - 1), color_sky);
  EXPECT_EQ(at(plane_image, plane_width, plane_height - 1, plane_width - 2), color_sky);
}

TEST_F(Artwork, PartsSitWhereTheSceneExpectsThem) {
  // Propeller disc down column 0 of stored rows 1..8, sky above and below.
  for (int r = 0; r < plane_height; ++r) {
    EXPECT_EQ(at(plane_image, plane_width, r, 0), r >= 1 && r <= 8 ? 13 : color_sky) << r;
  }
  // Tow line, two pixels thick, from the banner's left end.
  for (int r : {4, 5}) {
    for (int c = 0; c <= 5; ++c) EXPECT_EQ(at(banner_image, banner_width, r, c), 100);
  }
  // Lettering (stored index 1) only within rows 2..7, columns 13..71.
  constexpr auto stored_banner = grid_bytes<banner_width, banner_height>(art::banner_rows);
  // The count keeps the position check from passing on a banner with no lettering at all.
  int letter_pixels = 0;
  for (int r = 0; r < banner_height; ++r) {
    for (int c = 0; c < banner_width; ++c) {
      if (at(stored_banner, banner_width, r, c) != 1) continue;
      ++letter_pixels;
      EXPECT_TRUE(r >= 2 && r <= 7 && c >= 13 && c <= 71) << r << "," << c;
    }
  }
  EXPECT_GT(letter_pixels, 50);
  // Fish: every shade of its set and no other, the eye at column 3 of row 3,
  // the back fin on top, the tail at the right end.
  const std::set<int> fish_shades{0, 3, 4, 5, 6, 7, 8, 10, 12, 13, 14};
  EXPECT_EQ(colors_of(fish_image), fish_shades);
  EXPECT_EQ(at(fish_image, fish_width, 3, 3), 14);
  for (int c = 0; c < fish_width; ++c) {
    const std::uint8_t top = at(fish_image, fish_width, 0, c);
    EXPECT_TRUE(top == 0 || top == 12) << c;
    // Wrapping the index by fish_height lets the loop over columns also walk down the last column
    // without running past the bottom row.
    const std::uint8_t tail = at(fish_image, fish_width, c % fish_height, fish_width - 1);
    EXPECT_TRUE(tail == 0 || (tail >= 4 && tail <= 6)) << c;
  }
}

// Two frames may differ only where one shows spray and the other the water band; a difference
// elsewhere would make the hull or the skier flicker. The skier's spray must also stay left of
// column 7, while passing boat_width sets no column limit for the boat.
TEST_F(Artwork, BoatAndSkierFramesDifferOnlyInTheSpray) {
  auto check = [](std::span<const std::uint8_t> a, std::span<const std::uint8_t> b, int width,
                  int first_spray_row, int spray_before_column) {
    int differing = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (a[i] == b[i]) continue;
      ++differing;
      // Turns a flat index back into a position: with a width of 20, index 43 is row 2, column 3.
      const int r = static_cast<int>(i) / width;
      const int c = static_cast<int>(i) % width;
      EXPECT_TRUE(a[i] == color_spray || b[i] == color_spray) << r << "," << c;
      EXPECT_TRUE(a[i] == color_spray || a[i] == color_band) << r << "," << c;
      EXPECT_TRUE(b[i] == color_spray || b[i] == color_band) << r << "," << c;
      EXPECT_GE(r, first_spray_row);
      EXPECT_LT(c, spray_before_column);
    }
    EXPECT_GT(differing, 0);
  };
  check(boat_frames[0], boat_frames[1], boat_width, 2, boat_width);
  check(skier_frames[0], skier_frames[1], skier_width, 3, 7);
}

// The mask holds water exactly where the fish has a pixel and 0 elsewhere, so drawing it removes
// the fish without touching what shows through its transparent parts.
TEST_F(Artwork, EraseImagesCoverExactlyTheFishPixels) {
  for (std::size_t i = 0; i < fish_image.size(); ++i) {
    EXPECT_EQ(fish_erase[i], fish_image[i] != 0 ? color_water : 0) << i;
    EXPECT_EQ(fish_erase_mirrored[i], fish_mirrored[i] != 0 ? color_water : 0) << i;
  }
  EXPECT_TRUE(is_mirror(fish_image, fish_mirrored, fish_width, fish_height));
  EXPECT_TRUE(is_mirror(fish_erase, fish_erase_mirrored, fish_width, fish_height));
}

TEST_F(Artwork, VariantsPutTheFishIntoEachRamp) {
  for (int v = 0; v < fish_variant_count; ++v) {
    SCOPED_TRACE(v);
    const FishImage& left = fish_variants[static_cast<std::size_t>(v)];
    const FishImage& right = fish_variants_mirrored[static_cast<std::size_t>(v)];
    for (std::size_t i = 0; i < fish_image.size(); ++i) {
      // Variant v shifts a shade by 16 * v, so shade 14 becomes 46 in variant 2 and 254 in variant
      // 15, which still fits a byte. Zero must stay zero, or the transparent background would turn
      // into a solid block.
      EXPECT_EQ(left[i], fish_image[i] == 0 ? 0 : fish_image[i] + 16 * v);
    }
    EXPECT_TRUE(is_mirror(left, right, fish_width, fish_height));
  }
  auto non_zero = [](const FishImage& image) {
    std::set<int> colours = colors_of(image);
    // Transparency is not a colour of the ramp, so it is dropped before the smallest and largest
    // shades are read from the ends of the ordered set.
    colours.erase(0);
    return colours;
  };
  const std::set<int> grey = non_zero(fish_variants[0]);
  EXPECT_GE(*grey.begin(), 3);
  EXPECT_LE(*grey.rbegin(), 14);
  const std::set<int> light_blue = non_zero(fish_variants[15]);
  EXPECT_GE(*light_blue.begin(), 243);
  EXPECT_LE(*light_blue.rbegin(), 254);
}

// Mirroring has to happen after colouring; copies made earlier would hold the stored table indices
// instead of screen colours.
TEST_F(Artwork, MirroredCopiesAreOfTheColouredPictures) {
  for (int f = 0; f < 2; ++f) {
    EXPECT_TRUE(is_mirror(boat_frames[f], boat_frames_mirrored[f], boat_width, boat_height));
    EXPECT_TRUE(is_mirror(skier_frames[f], skier_frames_mirrored[f], skier_width, skier_height));
  }
  EXPECT_TRUE(is_mirror(submarine_image, submarine_mirrored, submarine_width, submarine_height));
}

TEST_F(Artwork, PreparingAgainAfterReloadingGivesTheSamePictures) {
  // Copies are taken before reloading, because the global images would otherwise be compared with
  // themselves.
  const PlaneImage plane = plane_image;
  const SubmarineImage submarine = submarine_mirrored;
  const auto variants = fish_variants;
  scene_load_artwork();
  scene_prepare_artwork();
  EXPECT_EQ(plane_image, plane);
  EXPECT_EQ(submarine_mirrored, submarine);
  EXPECT_EQ(fish_variants, variants);
}

TEST(BubbleShapes, AreTheDotAndTheRing) {
  // Bits run from the left: 0xC0 is 110, so two such rows make a 2 by 2 dot above an empty row. In
  // the second shape 0x40 is 010 and 0xA0 is 101, four pixels around an empty centre.
  EXPECT_EQ(bubble_shapes[0], (BubbleShape{0xC0, 0xC0, 0x00}));
  EXPECT_EQ(bubble_shapes[1], (BubbleShape{0x40, 0xA0, 0x40}));
}

}  // namespace
