// The raster library's calls, a picture for each group of them. Each
// picture is drawn once at start-up over a dark backdrop and stays until a
// key is pressed; docs/programming.md shows them and quotes this code.
#include <mode13/examples/gallery/pictures.hpp>

#include <array>
#include <cstdint>

#include <mode13/raster/fills.hpp>
#include <mode13/raster/images.hpp>
#include <mode13/raster/lines.hpp>
#include <mode13/raster/mouse.hpp>
#include <mode13/raster/palette.hpp>
#include <mode13/raster/random_clock.hpp>
#include <mode13/raster/surface.hpp>
#include <mode13/raster/text.hpp>

namespace gallery {

using namespace raster;

void draw_surface() {
  // Write modes: Xor crosses out what is there, And masks it.
  gr_state.color = pal_ramp_color(Blue, 10);
  gr_fill_rect(20, 40, 150, 160);
  gr_state.write_mode = Xor;
  gr_state.color = 0x0F;
  gr_fill_rect(90, 80, 220, 190);
  gr_state.write_mode = Replace;
  // A clip window drops whatever falls outside it.
  gr_set_clip(180, 20, 300, 70);
  gr_state.color = pal_ramp_color(Orange, 12);
  gr_fill_rect(160, 0, 320, 120);
  gr_set_clip(0, 0, 320, 200);
}

void draw_lines() {
  gr_state.color = pal_ramp_color(Yellow, 14);
  for (std::int16_t i = 0; i <= 16; ++i) {
    gr_line(160, 100, static_cast<std::int16_t>(20 * i), 0);  // a fan from the centre
  }
  gr_state.line_style = 0xF0F0;  // dashes: bit 15 decides each next pixel
  gr_state.color = pal_ramp_color(Cyan, 13);
  gr_box(20, 110, 300, 190);
  gr_state.line_style = 0xFFFF;
  gr_state.color = pal_ramp_color(Red, 12);
  gr_hline(30, 290, 150);
  gr_vline(160, 115, 185);
}

void draw_fills() {
  for (std::int16_t shade = 1; shade < 16; ++shade) {
    gr_state.color = pal_ramp_color(Green, shade);
    gr_fill_rect_rel(static_cast<std::int16_t>(shade * 20 - 10), 120, 18, 60);
  }
  constexpr std::array<std::uint8_t, 8> bricks{0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08};
  gr_set_pattern(bricks);
  gr_state.color = pal_ramp_color(LightRed, 11);
  gr_pattern_rect(10, 10, 310, 100);
}

namespace {
// An 8 x 8 image, top row first; colour 0 is see-through for the transparent put.
constexpr std::uint8_t o = 0, w = pal_ramp_color(Grey, 15), r = pal_ramp_color(Red, 12);
constexpr std::array<std::uint8_t, 64> ball{
    o, o, r, r, r, r, o, o,  //
    o, r, w, w, r, r, r, o,  //
    r, w, w, r, r, r, r, r,  //
    r, w, r, r, r, r, r, r,  //
    r, r, r, r, r, r, r, r,  //
    r, r, r, r, r, r, r, r,  //
    o, r, r, r, r, r, r, o,  //
    o, o, r, r, r, r, o, o,  //
};
// One bit a pixel, the most significant leftmost.
constexpr std::array<std::uint8_t, 8> heart{0x66, 0xFF, 0xFF, 0xFF, 0x7E, 0x3C, 0x18, 0x00};
}  // namespace

void draw_images() {
  gr_state.color = pal_ramp_color(Blue, 8);
  gr_fill_rect(0, 0, 320, 100);
  for (std::int16_t i = 0; i < 8; ++i) {
    const auto x = static_cast<std::int16_t>(20 + i * 36);
    gr_put_image(ball, x, 140, 8, 8);             // every byte, black corners too
    gr_put_image_transparent(ball, x, 60, 8, 8);  // colour 0 skipped
  }
  std::array<std::uint8_t, 64> mirrored{};
  gr_mirror_copy(ball, mirrored, 8, 8);
  gr_put_image_transparent(mirrored, 300, 60, 8, 8);
  gr_state.color = pal_ramp_color(Rose, 13);
  for (std::int16_t i = 0; i < 8; ++i) {
    gr_put_bits(heart, static_cast<std::int16_t>(20 + i * 36), 20, 8, 8);  // in the current colour
  }
}

void draw_palette() {
  // colour = 16 x ramp + shade: one row a ramp, darkest on the left.
  for (std::int16_t ramp = 0; ramp < ramp_count; ++ramp) {
    for (std::int16_t shade = 0; shade < shade_count; ++shade) {
      gr_state.color = pal_ramp_color(ramp, shade);
      gr_fill_rect_rel(static_cast<std::int16_t>(shade * 20),
                       static_cast<std::int16_t>(188 - ramp * 12), 19, 11);
    }
  }
}

void draw_text() {
  gr_state.color = pal_ramp_color(Grey, 15);
  gr_draw_string_centred(160, 170, "The 6 x 8 font: ABC abc 0123", font_6x8);
  gr_state.color = pal_ramp_color(Yellow, 14);
  gr_draw_string_centred(160, 150, "and the 4 x 5 font, for small print", font_4x5);
  gr_state.color = pal_ramp_color(Azure, 12);
  for (std::int16_t code = 32; code < 128; ++code) {
    const std::int16_t i = code - 32;
    gr_draw_char(static_cast<std::int16_t>(16 + (i % 32) * 9),
                 static_cast<std::int16_t>(110 - (i / 32) * 14), code, font_6x8);
  }
  char time[9];
  clk_time_text(time);
  gr_state.color = pal_ramp_color(Green, 13);
  gr_draw_string_centred(160, 30, time, font_6x8);
}

void draw_pointer() {
  gr_state.color = pal_ramp_color(SeaGreen, 7);
  gr_fill_rect(0, 0, 320, 200);
  constexpr std::uint8_t k = pal_ramp_color(Grey, 15);
  constexpr std::array<std::uint8_t, 64> arrow{
      k, 0, 0, 0, 0, 0, 0, 0,  //
      k, k, 0, 0, 0, 0, 0, 0,  //
      k, k, k, 0, 0, 0, 0, 0,  //
      k, k, k, k, 0, 0, 0, 0,  //
      k, k, k, k, k, 0, 0, 0,  //
      k, k, 0, k, 0, 0, 0, 0,  //
      k, 0, 0, 0, k, 0, 0, 0,  //
      0, 0, 0, 0, 0, 0, 0, 0,  //
  };
  gr_pointer_shape(arrow, 0, 7);  // hot spot: the tip, top-left
  gr_pointer_move(160, 100);      // shown there, over a saved background
}

void draw_random() {
  rnd_set_seed(1);  // a seed fixes every number that follows
  for (int i = 0; i < 3000; ++i) {
    gr_state.color = pal_ramp_color(rnd_below(ramp_count), 8 + rnd_below(8));
    gr_plot(rnd_below(320), rnd_below(200));
  }
}

}  // namespace gallery
