// Writes the artwork, or the scene after some frames, to a scaled-up PNG
// through the ramp palette, so the pictures can be looked at without any
// other tool:
//   seascape_preview sprites OUT.png [SCALE]
//   seascape_preview scene FRAMES OUT.png [SCALE [X Y W H]]
// The scene runs from the clock 2024-12-25T13:45:00; X Y W H crop it (Y
// counts display lines from the top).
#include <png.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "mode13/hosts/headless/headless.hpp"
#include "mode13/pc/clock.hpp"
#include "mode13/pc/process/output_file.hpp"
#include "mode13/pc/process/process_start.hpp"
#include "mode13/pc/video.hpp"
#include "mode13/raster/images.hpp"
#include "mode13/raster/palette.hpp"
#include "mode13/raster/surface.hpp"
#include "mode13/seascape/artwork.hpp"
#include "mode13/seascape/colors.hpp"
#include "mode13/seascape/program.hpp"
#include "mode13/tools/messages.hpp"

namespace {

// A picture in palette indices; colours are looked up only when it is encoded. The pixel at column
// x, row y is pixels[y * width + x].
struct Canvas {
  int width;
  int height;
  std::vector<std::uint8_t> pixels;  // palette indices, top row first
  Canvas(int w, int h, std::uint8_t fill)
      : width(w), height(h), pixels(static_cast<std::size_t>(w * h), fill) {}
  // The image must hold at least w * h bytes, packed w to a row. Pixels that fall outside the
  // canvas are skipped one by one, so x and y may be negative; show_scene crops by relying on
  // this.
  void put(std::span<const std::uint8_t> image, int x, int y, int w, int h, bool transparent) {
    for (int r = 0; r < h; ++r) {
      for (int c = 0; c < w; ++c) {
        const std::uint8_t v = image[static_cast<std::size_t>(r * w + c)];
        // Index 0 is see-through only when transparent is set; otherwise it is copied like any
        // other colour.
        if (transparent && v == 0) continue;
        if (x + c < 0 || x + c >= width || y + r < 0 || y + r >= height) continue;
        pixels[static_cast<std::size_t>((y + r) * width + x + c)] = v;
      }
    }
  }
};

// RGB of each palette entry, from 6-bit intensities.
using Rgb = std::array<std::uint8_t, 3>;
std::array<Rgb, 256> rgb_of(const pc::DacPalette& dac) {
  std::array<Rgb, 256> rgb{};
  for (std::size_t i = 0; i < 256; ++i) {
    rgb[i] = {pc::dac_to_8bit(dac[i].red), pc::dac_to_8bit(dac[i].green),
              pc::dac_to_8bit(dac[i].blue)};
  }
  return rgb;
}

// Encodes the canvas into an open file; false, with the reason, on failure.
bool encode_png(std::FILE* file, const Canvas& canvas, const std::array<Rgb, 256>& rgb, int scale,
                std::string& reason) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back to this setjmp, which then returns non-zero; the
  // structs are freed here and the caller gets a reason.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    reason = "libpng could not encode the picture";
    return false;
  }
  png_init_io(png, file);
  const auto out_width = static_cast<png_uint_32>(canvas.width * scale);
  png_set_IHDR(png, info, out_width, static_cast<png_uint_32>(canvas.height * scale), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<std::size_t>(out_width) * 3);
  for (int y = 0; y < canvas.height; ++y) {
    for (int x = 0; x < canvas.width * scale; ++x) {
      // x counts output pixels, so the division repeats each canvas pixel: at scale 4, x 0 to 3
      // read column 0 and x 4 to 7 read column 1.
      const Rgb& c = rgb[canvas.pixels[static_cast<std::size_t>(y * canvas.width + x / scale)]];
      for (int k = 0; k < 3; ++k)
        row[static_cast<std::size_t>(x * 3 + k)] = c[static_cast<std::size_t>(k)];
    }
    // Writing the same row scale times stretches the height, so the rows add up to the
    // canvas.height * scale announced in the header.
    for (int k = 0; k < scale; ++k) png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// Written whole or not at all; the message when it cannot be.
std::optional<std::string> write_png(const std::string& path, const Canvas& canvas,
                                     const std::array<Rgb, 256>& rgb, int scale) {
  return mode13::write_file_atomically(path, [&](std::FILE* file, std::string& reason) {
    return encode_png(file, canvas, rgb, scale, reason);
  });
}

// Every sprite as the scene draws it, each facing, on water.
Canvas sprite_sheet() {
  using namespace seascape;
  // Backgrounds must be pasted before the sprites that stand on them, since most sprites are
  // copied opaque and a later paste covers an earlier one.
  Canvas sheet(232, 110, color_water);
  std::vector<std::uint8_t> sky(static_cast<std::size_t>(sheet.width * 16), color_sky);
  sheet.put(sky, 0, 0, sheet.width, 16, false);
  // The biplane and its banner as they fly: the banner one row higher.
  sheet.put(plane_image, 2, 3, plane_width, plane_height, false);
  sheet.put(banner_image, 2 + plane_width, 2, banner_width, banner_height, false);

  std::vector<std::uint8_t> band(static_cast<std::size_t>(sheet.width * 3), color_band);
  sheet.put(sky, 0, 16, sheet.width, 8, false);
  // The sky has just been carried down to row 23; the band takes rows 23 to 25 and so covers the
  // last sky row. Water starts at row 26.
  sheet.put(band, 0, 23, sheet.width, 3, false);
  for (int f = 0; f < 2; ++f) {
    // Each animation frame gets half of the 232 columns: x is 2 for the first and 118 for the
    // second.
    const int x = 2 + f * 116;
    sheet.put(skier_frames[f], x, 20, skier_width, skier_height, false);
    sheet.put(boat_frames[f], x + 30, 21, boat_width, boat_height, false);
    sheet.put(boat_frames_mirrored[f], x + 58, 21, boat_width, boat_height, false);
    sheet.put(skier_frames_mirrored[f], x + 58 + 46, 20, skier_width, skier_height, false);
  }

  sheet.put(submarine_image, 2, 30, submarine_width, submarine_height, false);
  sheet.put(submarine_mirrored, 56, 30, submarine_width, submarine_height, false);
  for (int v = 0; v < fish_variant_count; ++v) {
    // Six variants to a row, 38 columns and 12 rows apart: variant 7 lands at x = 2 + 1 * 38 = 40,
    // y = 62 + 1 * 12 = 74. Its mirrored twin stands 18 columns further right.
    const int x = 2 + (v % 6) * 38;
    const int y = 62 + (v / 6) * 12;
    sheet.put(fish_variants[static_cast<std::size_t>(v)], x, y, fish_width, fish_height, true);
    sheet.put(fish_variants_mirrored[static_cast<std::size_t>(v)], x + 18, y, fish_width,
              fish_height, true);
  }
  // The erase images are water-coloured, so they are shown on grey.
  const std::vector<std::uint8_t> grey(36 * 11, 8);
  // The grey starts at column 153, row 85, one pixel left of and above the first erase image at
  // 154, 86, which leaves a margin around it.
  sheet.put(grey, 1 + 4 * 38, 85, 36, 11, false);
  sheet.put(fish_erase, 2 + 4 * 38, 86, fish_width, fish_height, true);
  sheet.put(fish_erase_mirrored, 2 + 4 * 38 + 18, 86, fish_width, fish_height, true);
  for (int s = 0; s < 2; ++s) {
    for (int r = 0; r < bubble_size; ++r) {
      for (int c = 0; c < bubble_size; ++c) {
        // A shape has one byte a row, with the leftmost pixel in the top bit: for 0x60, c = 0
        // finds the bit clear, and c = 1 shifts it to 0xC0 and finds it set.
        if ((bubble_shapes[static_cast<std::size_t>(s)][static_cast<std::size_t>(r)] << c) & 0x80) {
          // Written without the bounds test of put: the rows start at 104 on a sheet of 110, so
          // bubble_size may not exceed 6.
          sheet.pixels[static_cast<std::size_t>((104 + r) * sheet.width + 114 + s * 6 + c)] =
              color_bubble;
        }
      }
    }
  }
  return sheet;
}

// No program runs here, so the palette is taken from pal_shadow once the ramps are built. The
// artwork is loaded and prepared before sprite_sheet reads it.
std::optional<std::string> show_sprites(const std::string& out, int scale) {
  raster::gr_reset_library();
  raster::pal_build_ramps();
  seascape::scene_load_artwork();
  seascape::scene_prepare_artwork();
  pc::DacPalette dac{};
  for (std::size_t i = 0; i < 256; ++i) {
    // pal_shadow is flat, with red, green and blue in turn: entry 5 lies at 15, 16 and 17.
    dac[i] = {static_cast<std::uint8_t>(raster::pal_shadow[3 * i]),
              static_cast<std::uint8_t>(raster::pal_shadow[3 * i + 1]),
              static_cast<std::uint8_t>(raster::pal_shadow[3 * i + 2])};
  }
  return write_png(out, sprite_sheet(), rgb_of(dac), scale);
}

// A part of the screen: columns x.., display lines y.. from the top.
struct Crop {
  int x = 0, y = 0, width = pc::screen_width, height = pc::screen_height;
};

// The scene is run as the tool runs it, to its end.
std::optional<std::string> show_scene(long frames, const std::string& out, int scale, Crop crop) {
  Canvas screen(crop.width, crop.height, 0);
  pc::DacPalette dac{};
  hosts::HeadlessOptions run;
  run.frames = frames;
  run.clock = pc::parse_clock("2024-12-25T13:45:00");
  run.observe = [&](long frame) {
    // Frames before the wanted one pass untouched; at the wanted one, returning false asks the run
    // to stop.
    if (frame < frames) return true;
    // The whole screen is pasted at minus the crop's corner, so that corner lands at 0, 0 and the
    // canvas edges cut off the rest. The palette is copied in the same call, so that colours and
    // pixels belong to the same frame.
    screen.put(pc::video_memory(), -crop.x, -crop.y, pc::screen_width, pc::screen_height, false);
    dac = pc::dac();
    return false;
  };
  // Without a completed run the canvas may still be blank, so no file is written.
  if (hosts::run_headless(seascape::program(), run).outcome !=
      hosts::HeadlessRun::Outcome::completed) {
    return "seascape ended before frame " + std::to_string(frames);
  }
  return write_png(out, screen, rgb_of(dac), scale);
}

// A whole number in [low, high], or nullopt.
std::optional<int> number(const char* text, int low, int high) {
  int value = 0;
  const char* end = text + std::strlen(text);
  const auto [stop, error] = std::from_chars(text, end, value);
  // The whole text must be the number: "12x" stops before the end, an empty text gives no digits,
  // and a value too large for an int sets error. from_chars also takes no leading space or plus
  // sign.
  if (error != std::errc{} || stop != end || stop == text || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

// The messages in main spell out this limit and the next one as text, so change them together.
constexpr int max_preview_scale = 16;
constexpr int max_preview_frames = 10'000'000;

}  // namespace

// Exit status 2 means the arguments were refused before anything ran, 1 that no picture could be
// written, and 0 that it was.
int main(int argc, char** argv) {
  mode13::prepare_process();
  const mode13::Messages messages(std::cerr, "seascape_preview");
  const std::string_view what = argc > 1 ? argv[1] : "";
  std::optional<std::string> error;
  if (what == "sprites" && (argc == 3 || argc == 4)) {
    const auto scale = argc == 4 ? number(argv[3], 1, max_preview_scale) : 8;
    if (!scale) {
      messages.say("SCALE is a whole number 1..16");
      return 2;
    }
    error = show_sprites(argv[2], *scale);
  } else if (what == "scene" && (argc == 4 || argc == 5 || argc == 9)) {
    const auto frames = number(argv[2], 0, max_preview_frames);
    const auto scale = argc > 4 ? number(argv[4], 1, max_preview_scale) : 4;
    Crop crop;
    bool crop_fits = true;
    if (argc == 9) {
      const auto x = number(argv[5], 0, pc::screen_width - 1);
      const auto y = number(argv[6], 0, pc::screen_height - 1);
      // The largest size depends on the corner: with x at the last column, only a width of 1 is
      // left. A bad x or y leaves w or h empty, so testing w and h covers all four.
      const auto w = x ? number(argv[7], 1, pc::screen_width - *x) : std::nullopt;
      const auto h = y ? number(argv[8], 1, pc::screen_height - *y) : std::nullopt;
      crop_fits = w && h;
      if (crop_fits) crop = {*x, *y, *w, *h};
    }
    if (!frames || !scale || !crop_fits) {
      messages.say("FRAMES is 0..10000000, SCALE 1..16, and X Y W H a part of the screen");
      return 2;
    }
    error = show_scene(*frames, argv[3], *scale, crop);
  } else {
    messages.say(
        "usage: seascape_preview sprites OUT.png [SCALE]\n"
        "       seascape_preview scene FRAMES OUT.png [SCALE [X Y W H]]");
    return 2;
  }
  if (error) messages.say(*error);
  return error ? 1 : 0;
}
