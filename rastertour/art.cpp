// Pictures as grids of characters, one per pixel, turned into bytes at
// compile time. Images use the legend below; bitmaps set a pixel for '#'.
#include "mode13/rastertour/art.hpp"

#include <cstddef>
#include <string_view>

#include "mode13/rastertour/colours.hpp"

namespace rastertour {
namespace {

// One legend entry: a grid character and the colour index it stands for. image_bytes keeps only
// the low byte of the index.
struct Ink {
  char symbol;
  std::int16_t colour;
};

// '.' is colour 0, which the transparent put skips.
constexpr Ink legend[] = {
    {'.', black},                          // transparent
    {'k', solid_black},                    // outlines
    {'w', white},                          //
    {'g', mid_grey},                       // tyres
    {'r', pal_ramp_color(Red, 11)},        // paint
    {'R', pal_ramp_color(Red, 7)},         // paint in shadow
    {'b', pal_ramp_color(LightBlue, 13)},  // glass
    {'y', pal_ramp_color(Yellow, 15)},     // head light
    {'o', pal_ramp_color(Orange, 12)},     // rear light
};

// Returns the position of the first legend entry with this symbol, or -1 if there is none.
// grid_fits uses the -1 to reject a grid, while image_bytes uses the result as an index without a
// test.
constexpr int ink_index(char symbol) {
  for (std::size_t i = 0; i < std::size(legend); ++i) {
    if (legend[i].symbol == symbol) return static_cast<int>(i);
  }
  return -1;
}

// A grid given fewer rows than Height still compiles, with the rest left as empty strings;
// grid_fits then rejects them by their width.
template <std::size_t Height>
using Grid = std::array<std::string_view, Height>;

// Checks that each row has exactly the given width and that each character is known for the kind
// of picture. Both converters index the rows without checks of their own, so every grid is
// asserted here before it is converted.
template <std::size_t Height>
constexpr bool grid_fits(const Grid<Height>& grid, std::size_t width, bool bitmap) {
  for (std::string_view row : grid) {
    if (row.size() != width) return false;
    for (char c : row) {
      // The conditional binds last: a bitmap accepts just '#' and '.', an image any legend symbol.
      // An 'o' therefore passes in the car but would fail in the heart.
      if (bitmap ? c != '#' && c != '.' : ink_index(c) < 0) return false;
    }
  }
  return true;
}

// Writes one byte per pixel, row after row from the top. In the car, the 'k' at row 1, column 5
// lands in byte 1 * 24 + 5 = 29.
template <std::size_t Width, std::size_t Height>
constexpr auto image_bytes(const Grid<Height>& grid) {
  std::array<std::uint8_t, Width * Height> bytes{};
  for (std::size_t r = 0; r < Height; ++r) {
    for (std::size_t c = 0; c < Width; ++c) {
      const Ink& ink = legend[static_cast<std::size_t>(ink_index(grid[r][c]))];
      bytes[r * Width + c] = static_cast<std::uint8_t>(ink.colour);
    }
  }
  return bytes;
}

// Rows of ceil(width / 8) bytes, the leftmost pixel in bit 7.
template <std::size_t Width, std::size_t Height>
constexpr auto bitmap_bytes(const Grid<Height>& grid) {
  // Rounds up to whole bytes, so widths of 12 and 15 both take 2 bytes a row. The unused low bits
  // of the last byte stay 0 because the array starts zeroed.
  constexpr std::size_t stride = (Width + 7) / 8;
  std::array<std::uint8_t, stride * Height> bytes{};
  for (std::size_t r = 0; r < Height; ++r) {
    for (std::size_t c = 0; c < Width; ++c) {
      // The heart's second row has pixels in columns 2 to 5 and 9 to 12, which gives the bytes
      // 0x3C and 0x78.
      if (grid[r][c] == '#')
        bytes[r * stride + c / 8] |= static_cast<std::uint8_t>(0x80u >> (c % 8));
    }
  }
  return bytes;
}

constexpr Grid<11> car_grid{
    "......kkkkkkkkkk........", ".....krrrrrrrrrrk.......", "....krbbbbkrbbbbbk......",
    "...krbbbbbkrbbbbbbk.....", ".kkkrrrrrrrrrrrrrrrkkkk.", "krrrrrrrrrrrrrrrrrrrrrrk",
    "korrrrrrrrrrrrrrrrrrrryk", "kRRRkgggkRRRRRRRkgggkRRk", ".kkkgwwwgkkkkkkkgwwwgkk.",
    "....gwkwg.......gwkwg...", ".....ggg.........ggg....",
};
// The width is written out here, in the conversion below and in car_image, and the height in the
// last two as well; change them together when the drawing changes size.
static_assert(grid_fits(car_grid, 24, false));
constexpr auto car = image_bytes<24, 11>(car_grid);

// The size is fixed at 8 x 8, since arrow_pointer returns 64 bytes, the amount gr_pointer_shape
// takes. The tip is the top-left pixel; as hot spots count from the bottom-left, it lies at (0,
// 7).
constexpr Grid<8> arrow_grid{
    "k.......", "kk......", "kwk.....", "kwwk....", "kwwwk...", "kwwwwk..", "kwkkkkk.", "kk......",
};
static_assert(grid_fits(arrow_grid, 8, false));
constexpr auto arrow = image_bytes<8, 8>(arrow_grid);

constexpr Grid<13> heart_grid{
    "...............", "..####...####..", ".######.######.", "###############", "###############",
    "###############", ".#############.", "..###########..", "...#########...", "....#######....",
    ".....#####.....", "......###......", ".......#.......",
};
static_assert(grid_fits(heart_grid, 15, true));
constexpr auto heart = bitmap_bytes<15, 13>(heart_grid);

constexpr Grid<14> star_grid{
    ".......#.......", ".......#.......", "......###......", "......###......", ".....#####.....",
    "###############", ".#############.", "..###########..", "...#########...", "...#########...",
    "..#####.#####..", "..####...####..", ".###.......###.", ".##.........##.",
};
static_assert(grid_fits(star_grid, 15, true));
constexpr auto star = bitmap_bytes<15, 14>(star_grid);

// With 12 columns, the second byte of each row uses only its upper four bits; the top row becomes
// 0x0F, 0x00.
constexpr Grid<12> smiley_grid{
    "....####....", "..##....##..", ".#........#.", ".#..#..#..#.", "#...#..#...#", "#..........#",
    "#.#......#.#", "#..#....#..#", ".#..####..#.", ".#........#.", "..##....##..", "....####....",
};
static_assert(grid_fits(smiley_grid, 12, true));
constexpr auto smiley = bitmap_bytes<12, 12>(smiley_grid);

// Each pattern has eight bytes, the length gr_set_pattern expects. The first equals the fill
// pattern a fresh DrawState starts with.
constexpr NamedPattern patterns[] = {
    {"checker", {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}},
    {"stripes", {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00}},
    {"diagonal", {0xC0, 0x60, 0x30, 0x18, 0x0C, 0x06, 0x03, 0x81}},
    {"bricks", {0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08}},
    {"dots", {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00}},
    {"grid", {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}},
};

}  // namespace

Picture car_image() { return {24, 11, car}; }
Picture heart_bitmap() { return {15, 13, heart}; }
Picture star_bitmap() { return {15, 14, star}; }
Picture smiley_bitmap() { return {12, 12, smiley}; }
// The reference is to a constant with static storage, so it stays valid for the whole run and the
// caller need not copy or free it.
const std::array<std::uint8_t, 64>& arrow_pointer() { return arrow; }
std::span<const NamedPattern> fill_patterns() { return patterns; }

}  // namespace rastertour
