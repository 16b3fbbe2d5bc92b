// Renders both fonts for a person to look at: every glyph enlarged with its
// pixel grid (first file), and sample lines drawn by the library itself,
// enlarged (second file). Usage: font_sheet GLYPHS.png SAMPLES.png
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>
#include <vector>

#include "mode13/pc/host/machine.hpp"
#include "mode13/pc/video.hpp"
#include "mode13/raster/surface.hpp"
#include "mode13/raster/text.hpp"

namespace {

// Three bytes with no padding, in the order an RGB PNG stores them. write_png passes whole rows of
// these to libpng as raw bytes, so an extra field or another order would garble the file.
struct Rgb {
  std::uint8_t r, g, b;
};

constexpr Rgb paper{250, 250, 245};
constexpr Rgb ink{20, 20, 30};
constexpr Rgb pixel_grid{215, 215, 210};
constexpr Rgb cell_edge{200, 60, 60};
constexpr Rgb descender_zone{235, 240, 250};

struct Picture {
  int width, height;
  std::vector<Rgb> pixels;
  Picture(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w * h), paper) {}
  // Pixels outside the picture are dropped, so a fill that crosses an edge keeps its inside part.
  // Row 0 is the top here, while library row 0 is the bottom.
  void set(int x, int y, Rgb c) {
    if (x >= 0 && y >= 0 && x < width && y < height) {
      pixels[static_cast<std::size_t>(y * width + x)] = c;
    }
  }
  void fill(int x, int y, int w, int h, Rgb c) {
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) set(x + i, y + j, c);
  }
};

bool write_png(const Picture& picture, const char* path) {
  std::FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back here, so this must come before the output calls.
  // Create no object with a destructor after it, because the jump would skip the destructor.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
               static_cast<png_uint_32>(picture.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < picture.height; ++y) {
    auto* row = const_cast<Rgb*>(&picture.pixels[static_cast<std::size_t>(y * picture.width)]);
    png_write_row(png, reinterpret_cast<png_bytep>(row));
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // Buffered data may reach the disk only now, so a full disk can still show up as a failed close.
  return std::fclose(file) == 0;
}

// 16 glyphs a line, 6 lines; each font pixel a scale x scale square.
void draw_sheet(Picture& picture, int top, std::span<const std::uint8_t> font, int cell_w,
                int cell_h, int shape_rows, int scale) {
  for (int glyph = 0; glyph < 96; ++glyph) {
    // Glyph 17 of the 6x8 font at scale 8 is the second on the second line: left = 1 * 52 + 2 =
    // 54, cell_top = top + 1 * 68 + 2. The 4 spare pixels leave room for the frames.
    const int left = (glyph % 16) * (cell_w * scale + 4) + 2;
    const int cell_top = top + (glyph / 16) * (cell_h * scale + 4) + 2;
    // Painted before the ink, or it would cover strokes in the lower rows. When shape_rows equals
    // cell_h the height is zero and nothing is shaded.
    picture.fill(left, cell_top + shape_rows * scale, cell_w * scale, (cell_h - shape_rows) * scale,
                 descender_zone);
    for (int row = 0; row < cell_h; ++row) {
      const std::uint8_t bits = font[static_cast<std::size_t>(glyph * cell_h + row)];
      for (int column = 0; column < cell_w; ++column) {
        // Bit 7 is the leftmost column, so a cell can be at most 8 wide.
        if (bits & (0x80 >> column)) {
          picture.fill(left + column * scale, cell_top + row * scale, scale, scale, ink);
        }
      }
    }
    // One line more than there are columns closes the right side. Solid strokes would hide these
    // lines if the ink came later.
    for (int i = 0; i <= cell_w; ++i) {
      picture.fill(left + i * scale, cell_top, 1, cell_h * scale, pixel_grid);
    }
    for (int j = 0; j <= cell_h; ++j) {
      picture.fill(left, cell_top + j * scale, cell_w * scale, 1, pixel_grid);
    }
    picture.fill(left - 1, cell_top - 1, cell_w * scale + 2, 1, cell_edge);
    picture.fill(left - 1, cell_top + cell_h * scale + 1, cell_w * scale + 2, 1, cell_edge);
    picture.fill(left - 1, cell_top - 1, 1, cell_h * scale + 2, cell_edge);
    picture.fill(left + cell_w * scale + 1, cell_top - 1, 1, cell_h * scale + 2, cell_edge);
  }
}

Picture glyph_sheet() {
  constexpr int scale = 8;
  // The sheets take 408 and 264 rows with a gap of 16 between them. The wider font sets the width
  // of 832; the small one needs 576.
  const int large_height = 6 * (8 * scale + 4);
  const int small_height = 6 * (5 * scale + 4);
  Picture picture(16 * (6 * scale + 4), large_height + 16 + small_height);
  draw_sheet(picture, 0, raster::gr_font_6x8, 6, 8, 6, scale);
  draw_sheet(picture, large_height + 16, raster::gr_font_4x5, 4, 5, 5, scale);
  return picture;
}

// Sample lines drawn into the frame buffer by the library, then enlarged.
Picture sample_lines() {
  pc::reset_machine();
  raster::gr_reset_library();
  raster::gr_clear(0);
  raster::gr_state.color = 1;
  constexpr std::string_view large[] = {
      "The quick brown fox jumps over",     "the lazy dog. 0123456789",
      "THE QUICK BROWN FOX JUMPS OVER",     "THE LAZY DOG! 12:34:56 03-07-90",
      "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~", "gjpqy Quay, jig; {x|y} g_p"};
  constexpr std::string_view small[] = {"The quick brown fox jumps over the lazy dog.",
                                        "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG!",
                                        "0123456789 12:34:56 03-07-90 +-*/=<>",
                                        "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~ \x7f",
                                        "abcdefghijklmnopqrstuvwxyz  1l|I 2Z 5S 0O x* 4q 9g",
                                        "Keys 1-6 or Tab: panel  Esc: quit  S: style  N: lift"};
  // Library rows count up from the bottom, so y falls from line to line: 188 down to 133 for the
  // large font, then 118 down to 78 for the small one.
  int y = 188;
  for (std::string_view line : large) {
    raster::gr_draw_string(4, static_cast<std::int16_t>(y), line, raster::font_6x8);
    y -= 11;
  }
  y -= 4;
  for (std::string_view line : small) {
    raster::gr_draw_string(4, static_cast<std::int16_t>(y), line, raster::font_4x5);
    y -= 8;
  }
  constexpr int scale = 3;
  Picture picture(320 * scale, 200 * scale);
  const auto& screen = pc::video_memory();
  for (int row = 0; row < 200; ++row) {
    for (int column = 0; column < 320; ++column) {
      // Video memory holds the top row first, like Picture, so no flip is needed. Every nonzero
      // colour becomes ink.
      if (screen[static_cast<std::size_t>(row * 320 + column)] != 0) {
        picture.fill(column * scale, row * scale, scale, scale, ink);
      }
    }
  }
  return picture;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: font_sheet GLYPHS.png SAMPLES.png\n");
    return 2;
  }
  // The second picture is drawn only if the first was written, and a failure there leaves the
  // first file in place.
  if (!write_png(glyph_sheet(), argv[1]) || !write_png(sample_lines(), argv[2])) {
    std::fprintf(stderr, "font_sheet: cannot write the pictures\n");
    return 1;
  }
  return 0;
}
