// The drawing module's calls (raster/draw/), a picture for each group of
// them, drawn as the raster library's pictures are; docs/programming.md
// shows them and quotes this code.
#include <array>
#include <cstdint>
#include <string>

#include <mode13/examples/gallery/pictures.hpp>
#include <mode13/raster/draw/blit.hpp>
#include <mode13/raster/draw/flood.hpp>
#include <mode13/raster/draw/palette_effects.hpp>
#include <mode13/raster/draw/png.hpp>
#include <mode13/raster/draw/polygon.hpp>
#include <mode13/raster/draw/scaled_text.hpp>
#include <mode13/raster/draw/shapes.hpp>
#include <mode13/raster/draw/sprite.hpp>
#include <mode13/raster/fills.hpp>
#include <mode13/raster/palette.hpp>
#include <mode13/raster/surface.hpp>
#include <mode13/raster/text.hpp>

namespace gallery {

using namespace raster;

void draw_shapes() {
  gr_state.color = pal_ramp_color(Orange, 12);
  draw::fill_circle(60, 140, 40);
  gr_state.color = pal_ramp_color(Yellow, 14);
  draw::circle(60, 140, 50);  // the outline: each pixel once, so Xor works too
  gr_state.color = pal_ramp_color(Cyan, 11);
  draw::fill_ellipse(200, 140, 90, 30);
  gr_state.color = pal_ramp_color(Grey, 15);
  draw::ellipse(200, 140, 100, 40);
  gr_state.write_mode = Xor;
  gr_state.color = 0x0F;
  for (int r = 10; r <= 60; r += 10) draw::circle(160, 40, r);  // rings crossing the clip edge
  gr_state.write_mode = Replace;
}

void draw_polygons() {
  // Even-odd: the star's centre is crossed twice, so it stays empty.
  const std::array<draw::Point, 5> star{{{80, 190}, {30, 40}, {150, 140}, {10, 140}, {130, 40}}};
  gr_state.color = pal_ramp_color(Yellow, 13);
  draw::fill_polygon(star);
  const std::array<draw::Point, 4> bow_tie{{{170, 30}, {310, 170}, {310, 30}, {170, 170}}};
  gr_state.color = pal_ramp_color(Magenta, 11);
  draw::fill_polygon(bow_tie);
  // Two polygons sharing an edge neither overlap nor leave a gap.
  const std::array<draw::Point, 3> left{{{0, 0}, {160, 0}, {0, 25}}};
  const std::array<draw::Point, 3> right{{{160, 0}, {160, 25}, {0, 25}}};
  gr_state.color = pal_ramp_color(Green, 10);
  draw::fill_polygon(left);
  gr_state.color = pal_ramp_color(Green, 13);
  draw::fill_polygon(right);
}

void draw_flood() {
  gr_state.color = pal_ramp_color(Grey, 15);
  draw::circle(90, 100, 70);
  draw::circle(140, 100, 50);
  gr_fill_rect(200, 20, 300, 180);
  gr_state.color = pal_ramp_color(Blue, 2);
  draw::fill_circle(250, 100, 35);
  // From a seed, across its four neighbours: the area of the seed's colour.
  gr_state.color = pal_ramp_color(Red, 12);
  draw::flood_fill(40, 100);
  gr_state.color = pal_ramp_color(Green, 12);
  draw::flood_fill(115, 100);
  gr_state.color = pal_ramp_color(Azure, 12);
  draw::flood_fill(250, 100);
  // Up to a border colour, whatever lies inside it.
  gr_state.color = pal_ramp_color(Yellow, 12);
  draw::boundary_fill(170, 100, static_cast<std::uint8_t>(pal_ramp_color(Grey, 15)));
}

void draw_fades() {
  // One ramp, then turned four places up: each colour moves four entries.
  for (std::int16_t shade = 0; shade < 16; ++shade) {
    gr_state.color = pal_ramp_color(Cyan, shade);
    gr_fill_rect_rel(static_cast<std::int16_t>(shade * 20), 120, 19, 60);
  }
  draw::rotate_palette(pal_ramp_color(Cyan, 0), pal_ramp_color(Cyan, 15), 4);
  // The sixteen frames of a fade to blue, one colour of each in the last ramp.
  const draw::PaletteFade fade(pal_shadow, draw::Colour{0, 0, 63}, 15);
  const std::size_t yellow = 3 * static_cast<std::size_t>(pal_ramp_color(Yellow, 14));
  for (std::int16_t frame = 0; frame <= 15; ++frame) {
    const draw::Palette p = fade.at(frame);  // DAC values 0..63
    const std::int16_t entry = pal_ramp_color(LightBlue, frame);
    pal_set_entry(entry, p[yellow], p[yellow + 1], p[yellow + 2]);
    gr_state.color = entry;
    gr_fill_rect_rel(static_cast<std::int16_t>(frame * 20), 20, 19, 60);
  }
  pal_load_all();
}

namespace {
// A surface drawn on the screen and read back: a target of three rings.
draw::Surface target() {
  gr_state.color = pal_ramp_color(Red, 12);
  draw::fill_circle(20, 20, 20);
  gr_state.color = 0;  // see-through in a transparent blit
  draw::fill_circle(20, 20, 13);
  gr_state.color = pal_ramp_color(Grey, 15);
  draw::fill_circle(20, 20, 6);
  draw::Surface s(41, 41);
  draw::copy_from_screen({0, 0, 41, 41}, s, 0, 0);
  gr_state.color = pal_ramp_color(Blue, 2);
  gr_fill_rect(0, 0, 41, 41);
  return s;
}
}  // namespace

void draw_surfaces() {
  const draw::Surface t = target();
  // Surfaces of any size, and blits between them.
  draw::Surface row(200, 41, static_cast<std::uint8_t>(pal_ramp_color(Green, 6)));
  for (int x = 0; x < 200; x += 45) draw::blit(t, row, x, 0, draw::Blend::Transparent);
  draw::blit_to_screen(row, 60, 140);
  // To the screen, clipped: opaque, transparent, and a part of one.
  gr_state.color = pal_ramp_color(Yellow, 10);
  gr_fill_rect(0, 20, 320, 110);
  draw::blit_to_screen(t, 20, 50);
  draw::blit_to_screen(t, 80, 50, draw::Blend::Transparent);
  draw::blit_to_screen(t, {0, 0, 21, 41}, 140, 50, draw::Blend::Transparent);
  draw::blit_to_screen(t, 299, 90, draw::Blend::Transparent);  // cut by the right edge
}

namespace {
// A 12 x 12 ball, top row first; colour 0 shows what lies under it.
constexpr std::uint8_t o = 0, w = pal_ramp_color(Grey, 15), g = pal_ramp_color(Green, 12);
constexpr std::array<std::uint8_t, 144> ball{
    o, o, o, o, g, g, g, g, o, o, o, o,  //
    o, o, g, g, g, g, g, g, g, g, o, o,  //
    o, g, g, w, w, g, g, g, g, g, g, o,  //
    o, g, w, w, g, g, g, g, g, g, g, o,  //
    g, g, w, g, g, g, g, g, g, g, g, g,  //
    g, g, g, g, g, g, g, g, g, g, g, g,  //
    g, g, g, g, g, g, g, g, g, g, g, g,  //
    g, g, g, g, g, g, g, g, g, g, g, g,  //
    o, g, g, g, g, g, g, g, g, g, g, o,  //
    o, g, g, g, g, g, g, g, g, g, g, o,  //
    o, o, g, g, g, g, g, g, g, g, o, o,  //
    o, o, o, o, g, g, g, g, o, o, o, o,  //
};
}  // namespace

void draw_sprites() {
  constexpr std::array<std::uint8_t, 8> bricks{0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08};
  gr_set_pattern(bricks);
  gr_state.color = pal_ramp_color(LightRed, 9);
  gr_pattern_rect(0, 0, 320, 200);
  // Moved along a path: each move puts back what the last show covered.
  draw::Sprite sprite(draw::Surface(ball, 12, 12));
  for (int x = 0; x <= 260; x += 4) sprite.move(x, 100 + (x % 40));
  // Another sprite shown and hidden leaves no mark.
  draw::Sprite passing(draw::Surface(ball, 12, 12));
  passing.show(150, 40);
  passing.hide();
  draw::Sprite big(draw::Surface(80, 30, static_cast<std::uint8_t>(pal_ramp_color(Blue, 12))));
  big.show(120, 150);
}

void draw_png() {
  // A PNG of five colours: its palette (0..63) into entries 0..4, its pixels
  // as an indexed surface; pictures that are not indexed are refused.
  const draw::PngLoad fish = draw::load_png_file(std::string(MODE13_GALLERY_DIR) + "/fish.png");
  if (!fish.picture) {
    gr_state.color = pal_ramp_color(Red, 12);
    gr_draw_string(10, 100, fish.error, font_4x5);
    return;
  }
  for (std::int16_t i = 0; i < fish.picture->colours; ++i) {
    const auto at = static_cast<std::size_t>(i) * 3;
    pal_set_entry(i, fish.picture->palette[at], fish.picture->palette[at + 1],
                  fish.picture->palette[at + 2]);
  }
  pal_load_all();
  for (int k = 0; k < 5; ++k) {
    draw::blit_to_screen(fish.picture->image, 20 + k * 60, 40 + k * 25, draw::Blend::Transparent);
  }
  draw::blit_to_screen(fish.picture->image, 130, 20);  // opaque: colour 0 is black
}

void draw_big_text() {
  for (int scale = 1; scale <= 5; ++scale) {
    gr_state.color = pal_ramp_color(Yellow, static_cast<std::int16_t>(9 + scale));
    draw::draw_scaled_string(10, 200 - 12 * scale * (scale + 1) / 2,
                             "Scale " + std::to_string(scale), font_6x8, scale);
  }
  gr_state.color = pal_ramp_color(Cyan, 13);
  draw::draw_scaled_string(236, 30, "4x5 x3", font_4x5, 3);
}

}  // namespace gallery
