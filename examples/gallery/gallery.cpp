// gallery: a program for each picture, run by the mode13 tool's command
// line: `gallery shot lines --frames 0 -o lines.png`, `gallery run palette`.
#include <array>
#include <optional>

#include <mode13/examples/gallery/pictures.hpp>
#include <mode13/pc/program.hpp>
#include <mode13/raster/palette.hpp>
#include <mode13/raster/random_clock.hpp>
#include <mode13/raster/surface.hpp>
#include <mode13/tools/cli.hpp>

namespace {

// A still picture: drawn at start over a dark backdrop, shown until a key.
template <void (*draw)()>
std::optional<int> start_still() {
  // The order matters: colours are palette indices, so the ramps supply the shades behind them,
  // and the clear must come before draw(), which paints on top of it.
  raster::gr_reset_library();
  raster::gr_set_mode();
  raster::pal_build_ramps();
  raster::gr_clear(raster::pal_ramp_color(raster::Blue, 2));
  draw();
  // No exit code yet: the program goes on to its frames.
  return std::nullopt;
}

// The frame function: true keeps the program running, and the first key ends it. It draws nothing,
// so the picture from the start stays as it is.
bool until_a_key() { return raster::gr_poll_key() == 0; }

int finish_still() {
  raster::gr_restore_mode();
  return 0;
}

template <void (*draw)()>
constexpr pc::Program still(std::string_view name, std::string_view summary) {
  // The start function takes no arguments, so the picture to draw is a template argument, and each
  // picture gets a start function of its own.
  return {name, summary, start_still<draw>, until_a_key, finish_still};
}

constexpr std::array pictures{
    still<gallery::draw_surface>("surface", "write modes and the clip window"),
    still<gallery::draw_lines>("lines", "lines, runs, outlines and line styles"),
    still<gallery::draw_fills>("fills", "solid and patterned rectangles"),
    still<gallery::draw_images>("images", "opaque, transparent and one-colour pictures"),
    still<gallery::draw_palette>("palette", "the sixteen ramps of sixteen shades"),
    still<gallery::draw_text>("text", "both fonts and the clock text"),
    still<gallery::draw_pointer>("pointer", "the software pointer"),
    still<gallery::draw_random>("random", "the seeded random generator"),
    still<gallery::draw_shapes>("shapes", "circles and ellipses"),
    still<gallery::draw_polygons>("polygons", "filled polygons by the even-odd rule"),
    still<gallery::draw_flood>("flood", "flood and boundary fills"),
    still<gallery::draw_fades>("fades", "palette rotation and a fade's frames"),
    still<gallery::draw_surfaces>("surfaces", "off-screen surfaces and blits"),
    still<gallery::draw_sprites>("sprites", "sprites over a saved background"),
    still<gallery::draw_png>("png", "an indexed PNG and its palette"),
    still<gallery::draw_big_text>("bigtext", "text scaled by whole numbers"),
};

}  // namespace

int main(int argc, char** argv) {
  // The tool takes pointers to programs. They point into the table above, which lasts as long as
  // the process, and the list takes its size from it, so a new picture needs only a new entry
  // there.
  std::array<const pc::Program*, pictures.size()> list{};
  for (std::size_t i = 0; i < pictures.size(); ++i) list[i] = &pictures[i];
  return mode13::tool_main(list, argc, argv);
}
