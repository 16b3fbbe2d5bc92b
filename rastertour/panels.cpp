/*
 * Draws the content area of the six panels and the changing part of the clock. draw_panel picks a
 * panel function, which clears the area between the bars and calls section functions that draw at
 * fixed positions. They share gr_state, so draw_panel sets plain settings before and after, and
 * sections undo the line style, write mode or pattern they change. Colour is not restored: label
 * and note leave theirs behind, so sections set their own after calling them. On the images panel
 * the order matters, because the last section reads pixels back from the screen.
 */
#include "mode13/rastertour/panels.hpp"

#include <array>
#include <cmath>
#include <string>

#include "mode13/raster/fills.hpp"
#include "mode13/raster/images.hpp"
#include "mode13/raster/lines.hpp"
#include "mode13/raster/surface.hpp"
#include "mode13/raster/text.hpp"
#include "mode13/rastertour/art.hpp"
#include "mode13/rastertour/colours.hpp"
#include "mode13/rastertour/layout.hpp"

namespace rastertour {
namespace {

using raster::gr_state;

constexpr std::int16_t call_colour = pal_ramp_color(Yellow, 14);  // names of library calls
constexpr std::int16_t note_colour = light_grey;

// In the order of the panel constants in panels.hpp. The array's size is panel_count, so a title
// too many fails to compile, while one too few leaves an empty title.
constexpr std::array<std::string_view, panel_count> titles{
    "Lines and boxes",    "Fills and patterns",      "Write modes",
    "Images and bitmaps", "Two fonts and the clock", "Sketch pad",
};

// Every panel starts from the library's plain settings and leaves them so.
void plain_settings() {
  // The fill pattern is not reset here, so code that picks another one puts entry 0 back itself.
  gr_state.write_mode = raster::Replace;
  gr_state.color_mask = 0x00FF;
  gr_state.line_style = 0xFFFF;
}

// The upper bounds of gr_fill_rect are exclusive, so this covers rows 14 to 189 and leaves both
// bars alone.
void clear_content(std::int16_t c) {
  gr_state.color = c;
  raster::gr_fill_rect(0, content_bottom, screen_width, content_top);
}

// The name of a library call, in the large font.
void label(int x, int y, std::string_view text, std::int16_t c = call_colour) {
  gr_state.color = c;
  raster::gr_draw_string(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), text,
                         raster::font_6x8);
}

// A few words about it, in the small font.
void note(int x, int y, std::string_view text, std::int16_t c = note_colour) {
  gr_state.color = c;
  raster::gr_draw_string(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), text,
                         raster::font_4x5);
}

// Narrows a computed coordinate to the library's 16-bit type without a range check, so the layout
// sums must fit.
std::int16_t s16(int v) { return static_cast<std::int16_t>(v); }

// --- 1: lines and boxes --------------------------------------------------

void draw_fan() {
  // The 48 spokes are 7.5 degrees apart; spoke 12 points straight up and ends at (78, 172), just
  // under the label. Colours start at ramp 1 to skip grey and repeat after 15 spokes, so spokes 0
  // and 15 match.
  label(4, 180, "gr_line");
  constexpr int centre_x = 78, centre_y = 98, radius = 74, spokes = 48;
  for (int i = 0; i < spokes; ++i) {
    const double angle = 2.0 * M_PI * i / spokes;
    gr_state.color = pal_ramp_color(1 + i % (raster::ramp_count - 1), 13);
    raster::gr_line(centre_x, centre_y, s16(centre_x + std::lround(radius * std::cos(angle))),
                    s16(centre_y + std::lround(radius * std::sin(angle))));
  }
}

void draw_line_styles() {
  label(164, 180, "gr_state.line_style");
  // The bits are used from bit 15 down: F0F0 gives four pixels on and four off, FF18 gives eight
  // on, three off, two on, three off.
  constexpr std::array<std::pair<std::uint16_t, std::string_view>, 6> styles{{
      {0xFFFF, "FFFF"},
      {0xF0F0, "F0F0"},
      {0xCCCC, "CCCC"},
      {0xAAAA, "AAAA"},
      {0xFF18, "FF18"},
      {0xE4E4, "E4E4"},
  }};
  int y = 171;
  for (const auto& [style, name] : styles) {
    // The small font is five rows high, so starting two rows lower centres the name on its line.
    note(164, y - 2, name);
    gr_state.color = pal_ramp_color(Cyan, 13);
    gr_state.line_style = style;
    raster::gr_hline(186, 314, s16(y));
    y -= 7;
  }
  // The labels and boxes that follow need a solid style again.
  gr_state.line_style = 0xFFFF;
}

void draw_bar_chart() {
  label(164, 124, "gr_vline, gr_hline");
  constexpr int baseline = 80;
  for (int i = 0; i < 37; ++i) {
    // The sine swings the height between 6 and 38, so the tallest bar reaches 80 + 38 = 118 and
    // stays below the label at 124.
    const int height = 22 + static_cast<int>(std::lround(16 * std::sin(i / 3.0)));
    // The ramp changes after eight bars and comes back to Green at bar 32; the shade cycles
    // through 9 to 14.
    gr_state.color = pal_ramp_color(Green + (i / 8) % 4, 9 + i % 6);
    // Two neighbouring lines make one bar, and the step of 4 leaves two empty columns before the
    // next: bar 0 uses columns 166 and 167, bar 1 uses 170 and 171.
    raster::gr_vline(s16(166 + 4 * i), baseline, s16(baseline + height));
    raster::gr_vline(s16(167 + 4 * i), baseline, s16(baseline + height));
  }
  gr_state.color = white;
  // One row below the baseline, so the axis does not cover the feet of the bars.
  raster::gr_hline(164, 314, baseline - 1);
}

void draw_nested_boxes() {
  label(164, 68, "gr_box, gr_box_rel");
  // Each box moves in by 3 columns and 2 rows on both sides and is one shade darker. The
  // innermost, at i = 10, has corners (194, 38) and (285, 44); more steps would soon turn the rows
  // inside out.
  for (int i = 0; i < 11; ++i) {
    gr_state.color = pal_ramp_color(Violet, 15 - i);
    raster::gr_box(s16(164 + 3 * i), s16(18 + 2 * i), s16(315 - 3 * i), s16(64 - 2 * i));
  }
  gr_state.color = pal_ramp_color(Orange, 13);
  // Starts on the innermost box's bottom row, 38, and sits midway along it.
  raster::gr_box_rel(230, 38, 19, 7);
}

void draw_lines_panel() {
  clear_content(black);
  draw_fan();
  draw_line_styles();
  draw_bar_chart();
  draw_nested_boxes();
}

// --- 2: fills and patterns -----------------------------------------------

void draw_palette_chart() {
  label(6, 180, "gr_fill_rect_rel");
  note(6, 172, "the 256 colours: 16 ramps across,");
  note(6, 165, "16 shades up from black");
  for (int ramp = 0; ramp < raster::ramp_count; ++ramp) {
    for (int shade = 0; shade < raster::shade_count; ++shade) {
      gr_state.color = pal_ramp_color(ramp, shade);
      // Swatches are 8 wide in steps of 9, which leaves a dark column between ramps, but 6 high in
      // steps of 6, so shades run into each other. Shade 15 starts at row 154 and ends below the
      // note at 165.
      raster::gr_fill_rect_rel(s16(6 + 9 * ramp), s16(64 + 6 * shade), 8, 6);
    }
  }
}

void draw_pattern_swatches() {
  label(160, 180, "gr_pattern_rect");
  note(160, 172, "gr_set_pattern picks the 8 x 8 bits");
  const auto patterns = fill_patterns();
  // Indexed by pattern number, so fill_patterns may return at most six entries; the images panel
  // uses entry 5, so it needs at least six.
  constexpr int ramps[] = {Rose, Blue, SeaGreen, Yellow, Orange, LightBlue};
  for (std::size_t i = 0; i < patterns.size(); ++i) {
    // Two swatches to a row, filled from the top down: pattern 3 lands at x = 240, y = 130 - 44 =
    // 86.
    const int x = 160 + 80 * static_cast<int>(i % 2);
    const int y = 130 - 44 * static_cast<int>(i / 2);
    note(x, y + 31, patterns[i].name);
    // A dark solid fill, then the pattern's set bits over it.
    gr_state.color = pal_ramp_color(ramps[i], 4);
    raster::gr_fill_rect_rel(s16(x), s16(y), 74, 28);
    gr_state.color = pal_ramp_color(ramps[i], 14);
    raster::gr_set_pattern(patterns[i].rows);
    raster::gr_pattern_rect_rel(s16(x), s16(y), 74, 28);
  }
  // Puts the first pattern back, since plain_settings would not.
  raster::gr_set_pattern(fill_patterns()[0].rows);
}

void draw_joined_patterns() {
  note(6, 56, "two fills, one pattern: it is");
  note(6, 49, "anchored to the screen, so they join");
  raster::gr_set_pattern(fill_patterns()[3].rows);
  gr_state.color = pal_ramp_color(Orange, 13);
  // The right bound is exclusive, so this fill ends at column 77 and the next starts at 78 with
  // neither gap nor overlap.
  raster::gr_pattern_rect(6, 18, 78, 44);
  gr_state.color = pal_ramp_color(Cyan, 13);
  raster::gr_pattern_rect(78, 18, 150, 44);
  raster::gr_set_pattern(fill_patterns()[0].rows);
}

void draw_fills_panel() {
  clear_content(black);
  draw_palette_chart();
  draw_pattern_swatches();
  draw_joined_patterns();
}

// --- 3: write modes ------------------------------------------------------

void draw_write_modes_panel() {
  clear_content(black);
  label(6, 180, "gr_state.write_mode");
  note(126, 181, "and color_mask: one box over 16 ramps");
  constexpr int band_height = 9, bands_bottom = 26;
  for (int ramp = 0; ramp < raster::ramp_count; ++ramp) {
    // The 16 bands fill rows 26 to 169, under the column names at 172. Shade 10 gives each band a
    // low half of A, so ramp 5 is colour 5A.
    gr_state.color = pal_ramp_color(ramp, 10);
    raster::gr_fill_rect_rel(6, s16(bands_bottom + band_height * ramp), 308, band_height);
  }
  struct Column {
    std::string_view name;
    std::int16_t mode;
    std::int16_t mask;
  };
  constexpr Column columns[] = {
      {"Replace", raster::Replace, 0xFF}, {"And", raster::And, 0xFF},
      {"Or", raster::Or, 0xFF},           {"Xor", raster::Xor, 0xFF},
      {"mask 0F", raster::Replace, 0x0F},
  };
  // This is colour 4C. Over a band of 5A, Replace gives 4C, And 48, Or 5E and Xor 16; with mask 0F
  // the high half stays and the result is 5C.
  constexpr std::int16_t box_colour = pal_ramp_color(Violet, 12);
  for (int i = 0; i < 5; ++i) {
    const Column& c = columns[i];
    const int x = 14 + 61 * i;
    // Written before the mode and mask change, or the name itself would be combined with the
    // screen.
    note(x, 172, c.name, white);
    gr_state.color = box_colour;
    gr_state.write_mode = c.mode;
    gr_state.color_mask = c.mask;
    // Rows 34 to 161 leave 8 rows of plain bands above and below the box for comparison.
    raster::gr_fill_rect_rel(s16(x), 34, 46, 128);
    // Must run within the loop, so that the next column's name is drawn plainly.
    plain_settings();
  }
  note(6, 18, "colour 4C drawn in each mode; mask 0F changes only the shade");
}

// --- 4: images and bitmaps -----------------------------------------------

void draw_image_background() {
  clear_content(pal_ramp_color(Blue, 2));
  gr_state.color = pal_ramp_color(Blue, 5);
  // A pattern rather than a flat colour, so it is easy to see where an image lets the background
  // through.
  raster::gr_set_pattern(fill_patterns()[5].rows);
  raster::gr_pattern_rect(0, content_bottom, screen_width, content_top);
  raster::gr_set_pattern(fill_patterns()[0].rows);
}

void draw_car_row(int y, std::span<const std::uint8_t> car, bool opaque, std::string_view call,
                  std::string_view text) {
  // Only the size is taken from here; the pixels come from the car argument, so a copy passed in
  // must have the car's own width and height.
  const Picture p = car_image();
  if (opaque) {
    raster::gr_put_image(car, 12, s16(y), p.width, p.height);
  } else {
    raster::gr_put_image_transparent(car, 12, s16(y), p.width, p.height);
  }
  label(44, y + 4, call);
  note(44, y - 3, text);
}

void draw_cars() {
  const Picture car = car_image();
  // The buffers are sized for a car of 24 x 11 bytes; a picture of another size needs these
  // numbers changed too.
  std::array<std::uint8_t, 24 * 11> mirrored{}, flipped{};
  raster::gr_mirror_copy(car.bytes, mirrored, car.width, car.height);
  raster::gr_flip_copy(car.bytes, flipped, car.width, car.height);
  draw_car_row(164, car.bytes, true, "gr_put_image", "every byte, colour 0 too");
  draw_car_row(140, car.bytes, false, "gr_put_image_transparent", "colour 0 shows through");
  draw_car_row(116, mirrored, false, "gr_mirror_copy", "left and right swapped");
  draw_car_row(92, flipped, false, "gr_flip_copy", "upside down");
}

void draw_bitmaps() {
  label(200, 180, "gr_put_bits");
  note(200, 172, "set bits in the colour");
  const Picture bitmaps[] = {heart_bitmap(), star_bitmap(), smiley_bitmap()};
  constexpr int ramps[] = {LightRed, Yellow, LightGreen};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      const Picture& b = bitmaps[row];
      // The bitmap changes by row and the ramp by column, with the shade dropping from 14 to 11 to
      // 8 down the rows.
      gr_state.color = pal_ramp_color(ramps[column], 14 - 3 * row);
      raster::gr_put_bits(b.bytes, s16(204 + 36 * column), s16(148 - 24 * row), b.width, b.height);
    }
  }
}

// Must follow draw_cars, because both the copied area and the pixel value come from the screen.
void draw_read_back() {
  label(6, 76, "gr_get_image");
  note(6, 69, "the cars above read back, put here and mirrored");
  constexpr int w = 26, h = 44;
  std::array<std::uint8_t, w * h> copy{}, mirrored{};
  // One pixel wider than the 24-pixel cars on either side. Rows 115 to 158 take in the cars at 116
  // and 140 but not those at 92 and 164, and column 36 stops short of the labels at 44.
  raster::gr_get_image(copy, 11, 115, w, h);
  raster::gr_mirror_copy(copy, mirrored, w, h);
  raster::gr_put_image(copy, 12, 20, w, h);
  raster::gr_put_image(mirrored, 44, 20, w, h);
  label(200, 40, "gr_get_pixel");
  note(200, 33, "(20, 168) holds colour " + std::to_string(raster::gr_get_pixel(20, 168)));
}

void draw_images_panel() {
  draw_image_background();
  draw_cars();
  draw_bitmaps();
  draw_read_back();
}

// --- 5: text and the clock -----------------------------------------------

std::string codes(int first, int end) {
  std::string text;
  for (int code = first; code < end; ++code) text += static_cast<char>(code);
  return text;
}

void draw_character_sets() {
  label(6, 180, "font 0: 6 x 8");
  note(96, 181, "cells with room for descenders");
  gr_state.color = white;
  // The 96 codes are split into two lines of 48; at 6 pixels each a line takes 288 and fits from x
  // = 16.
  raster::gr_draw_string(16, 168, codes(32, 80), raster::font_6x8);
  raster::gr_draw_string(16, 157, codes(80, 128), raster::font_6x8);
  label(6, 145, "font 1: 4 x 5");
  gr_state.color = white;
  raster::gr_draw_string(16, 138, codes(32, 80), raster::font_4x5);
  raster::gr_draw_string(16, 131, codes(80, 128), raster::font_4x5);
}

void draw_samples() {
  label(6, 120, "gr_draw_string");
  gr_state.color = pal_ramp_color(Cyan, 14);
  // A shorter sentence than the next one: 33 characters take 198 pixels here, while all 40 would
  // take 240 and run off the right edge from x = 100.
  raster::gr_draw_string(100, 120, "Pack my box with five dozen jugs.", raster::font_6x8);
  raster::gr_draw_string(100, 111, "Pack my box with five dozen liquor jugs.", raster::font_4x5);
}

void draw_centred() {
  constexpr std::int16_t x = 160, y = 88;
  constexpr std::string_view text = "gr_draw_string_centred";
  const int width = raster::gr_string_width(text, raster::font_6x8);
  // Works out the centring again to place the box, so it must agree with gr_draw_string_centred.
  // For a width of 132, left is 160 - 66 = 94 and the box runs from 91 to 229.
  const int left = x - (width >> 1);
  gr_state.color = dark_grey;
  raster::gr_box(s16(left - 3), y - 7, s16(left + width + 3), y + 7);
  // The cross: ticks around the box, pointing at the centre.
  gr_state.color = pal_ramp_color(Red, 12);
  raster::gr_vline(x, y + 8, y + 12);
  raster::gr_vline(x, y - 12, y - 8);
  raster::gr_hline(s16(left - 10), s16(left - 5), y);
  raster::gr_hline(s16(left + width + 5), s16(left + width + 10), y);
  gr_state.color = white;
  raster::gr_draw_string_centred(x, y, text, raster::font_6x8);
  gr_state.color = note_colour;
  raster::gr_draw_string_centred(x, y - 18,
                                 "centred on the cross; gr_string_width = " + std::to_string(width),
                                 raster::font_4x5);
}

void draw_clock_frame() {
  // Draws just the frame and the call names; draw_clock fills in the texts, and its area must stay
  // inside this box.
  gr_state.color = pal_ramp_color(Blue, 9);
  raster::gr_box(40, 20, 280, 60);
  label(56, 44, "clk_time_text");
  label(56, 30, "clk_date_text");
}

void draw_text_panel() {
  clear_content(black);
  draw_character_sets();
  draw_samples();
  draw_centred();
  draw_clock_frame();
}

// --- 6: sketch pad -------------------------------------------------------

void draw_sketch_panel() {
  clear_content(pal_ramp_color(Grey, 1));
  gr_state.color = pal_ramp_color(Grey, 5);
  raster::gr_set_pattern(fill_patterns()[4].rows);
  raster::gr_pattern_rect(0, content_bottom, screen_width, content_top);
  raster::gr_set_pattern(fill_patterns()[0].rows);
  gr_state.color = white;
  raster::gr_draw_string_centred(160, 176, "A sketch pad", raster::font_6x8);
  gr_state.color = note_colour;
  raster::gr_draw_string_centred(160, 164, "Click for lines, hold the left button to draw,",
                                 raster::font_4x5);
  raster::gr_draw_string_centred(
      160, 157, "right button for the next colour, Alt or middle for the", raster::font_4x5);
  raster::gr_draw_string_centred(160, 150, "next write mode; Xor a line twice and it is gone.",
                                 raster::font_4x5);
}

}  // namespace

// The remainder keeps the index inside the table for any number.
std::string_view panel_title(int panel) {
  return titles[static_cast<std::size_t>(panel) % titles.size()];
}

// Numbers without a case of their own draw the sketch pad.
void draw_panel(int panel) {
  plain_settings();
  switch (panel) {
    case lines_panel:
      draw_lines_panel();
      break;
    case fills_panel:
      draw_fills_panel();
      break;
    case write_modes_panel:
      draw_write_modes_panel();
      break;
    case images_panel:
      draw_images_panel();
      break;
    case text_panel:
      draw_text_panel();
      break;
    default:
      draw_sketch_panel();
      break;
  }
  plain_settings();
}

// Wipes the old texts before drawing the new ones. The wiped area, columns 150 to 269 and rows 26
// to 55, lies inside the frame and to the right of the call names, so the panel need not be
// redrawn.
void draw_clock(std::string_view time_text, std::string_view date_text) {
  plain_settings();
  gr_state.color = black;
  raster::gr_fill_rect(150, 26, 270, 56);
  gr_state.color = pal_ramp_color(Yellow, 15);
  raster::gr_draw_string(160, 42, time_text, raster::font_6x8);
  raster::gr_draw_string(160, 28, date_text, raster::font_6x8);
}

}  // namespace rastertour
