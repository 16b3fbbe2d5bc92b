/*
 * Builds PNG files in memory with libpng and checks what draw::load_png and draw::load_png_file
 * make of them. A Picture goes through encode, which gathers libpng's output by way of append, and
 * the loaded result is compared with the same index and palette formulas the file was made from,
 * so no sample files are needed. Refused input is checked by its missing picture, its error text
 * or both.
 */
#include "mode13/raster/draw/png.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "draw_test_support.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;
using PngTest = draw_test::DrawTest;

// A picture as libpng writes it. Indexed pictures take one index a pixel
// (packed here to the bit depth) and `colours` palette entries; other
// colour types take their raw rows.
struct Picture {
  int width, height;
  int colour_type = PNG_COLOR_TYPE_PALETTE;
  int bit_depth = 8;
  bool interlaced = false;
  int colours = 0;
  // Rows from the top without padding, one byte an index at every indexed depth. The size must be
  // a multiple of the height, since encode divides it into rows.
  Bytes pixels;
};

// The write callback: the io pointer is the Bytes that encode hands to png_set_write_fn, so that
// vector must live until the write ends.
void append(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}

// Index i of entry i: red 4i + 3 (so / 4 gives i back), green 255 - i, blue i.
std::vector<png_color> palette_entries(int colours) {
  std::vector<png_color> entries(static_cast<std::size_t>(colours));
  for (int i = 0; i < colours; ++i) {
    // Red wraps past entry 63, so the loaded red is i % 64: entry 100 has 403 & 0xFF = 147, and
    // 147 / 4 = 36.
    entries[static_cast<std::size_t>(i)] = {static_cast<png_byte>((4 * i + 3) & 0xFF),
                                            static_cast<png_byte>(255 - i),
                                            static_cast<png_byte>(i)};
  }
  return entries;
}

Bytes encode(const Picture& p) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, append, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(p.width), static_cast<png_uint_32>(p.height),
               p.bit_depth, p.colour_type, p.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  const auto entries = palette_entries(p.colours);
  if (p.colour_type == PNG_COLOR_TYPE_PALETTE) {
    png_set_PLTE(png, info, entries.data(), p.colours);
  }
  png_write_info(png, info);
  // Makes libpng take one byte a pixel and pack it to the bit depth; without it the rows would be
  // read as packed already.
  if (p.colour_type == PNG_COLOR_TYPE_PALETTE && p.bit_depth < 8) png_set_packing(png);
  // Taken from the data, so it holds for any channel count: 4 x 3 RGB has 36 bytes, 12 a row.
  const std::size_t row_bytes = p.pixels.size() / static_cast<std::size_t>(p.height);
  Bytes pixels = p.pixels;
  std::vector<png_bytep> rows;
  for (int r = 0; r < p.height; ++r) rows.push_back(pixels.data() + r * row_bytes);
  // Handles the Adam7 passes itself, so whole rows are given once even for interlaced pictures.
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

Bytes indices(int width, int height, int colours) {
  Bytes b(static_cast<std::size_t>(width * height));
  // The i / 5 term shifts the pattern every five pixels, and the remainder keeps each index inside
  // the palette. With 15 colours pixel 5 gets 36 % 15 = 6.
  for (std::size_t i = 0; i < b.size(); ++i)
    b[i] = static_cast<std::uint8_t>((i * 7 + i / 5) % colours);
  return b;
}

TEST_F(PngTest, IndexedPicturesOfEveryDepthAndInterlace) {
  for (const int depth : {1, 2, 4, 8}) {
    for (const bool interlaced : {false, true}) {
      for (const auto& [w, h] : {std::pair{1, 1}, {13, 7}, {320, 200}}) {
        // Depths 2 and 4 get one colour fewer than they could hold (3 and 15), so a count worked
        // out from the depth alone would fail.
        const int colours = depth == 8 ? 256 : (1 << depth) - (depth > 1 ? 1 : 0);
        const Bytes want = indices(w, h, colours);
        const auto load = draw::load_png(
            encode({w, h, PNG_COLOR_TYPE_PALETTE, depth, interlaced, colours, want}));
        ASSERT_TRUE(load.picture) << depth << " bits " << w << "x" << h << ": " << load.error;
        const draw::IndexedPicture& p = *load.picture;
        EXPECT_EQ(p.image.width(), w);
        EXPECT_EQ(p.image.height(), h);
        EXPECT_EQ(p.colours, colours);
        // Stored rows run from the top without gaps, while pixel() counts y from the bottom, as
        // the next check shows.
        EXPECT_TRUE(std::equal(want.begin(), want.end(), p.image.pixels().begin()))
            << depth << " bits " << (interlaced ? "interlaced " : "") << w << "x" << h;
        // The file's top row is the surface's top row.
        EXPECT_EQ(p.image.pixel(0, h - 1), want[0]);
        for (int i = 0; i < 256; ++i) {
          const bool listed = i < colours;
          const auto at = static_cast<std::size_t>(3 * i);
          ASSERT_EQ(p.palette[at], listed ? i % 64 : 0) << i;
          ASSERT_EQ(p.palette[at + 1], listed ? (255 - i) / 4 : 0) << i;
          ASSERT_EQ(p.palette[at + 2], listed ? i / 4 : 0) << i;
        }
      }
    }
  }
}

TEST_F(PngTest, PicturesThatAreNotIndexedAreRefusedByName) {
  struct Case {
    int colour_type, channels;
    const char* name;
  };
  for (const Case c : {Case{PNG_COLOR_TYPE_RGB, 3, "RGB"},
                       {PNG_COLOR_TYPE_RGB_ALPHA, 4, "RGB with alpha"},
                       {PNG_COLOR_TYPE_GRAY, 1, "grey"},
                       {PNG_COLOR_TYPE_GRAY_ALPHA, 2, "grey with alpha"}}) {
    const Bytes raw(static_cast<std::size_t>(4 * 3 * c.channels), 0x80);
    const auto load = draw::load_png(encode({4, 3, c.colour_type, 8, false, 0, raw}));
    EXPECT_FALSE(load.picture);
    EXPECT_EQ(load.error, std::string("the picture is ") + c.name +
                              ", not indexed (a palette of up to 256 colours)");
  }
}

TEST_F(PngTest, DamagedFilesAreRefusedWithAReason) {
  const Bytes good = encode({16, 16, PNG_COLOR_TYPE_PALETTE, 8, false, 4, indices(16, 16, 4)});
  EXPECT_EQ(draw::load_png({}).error, "not a PNG file");
  EXPECT_EQ(draw::load_png(Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0}).error, "not a PNG file");
  // Cut anywhere after the signature: never a picture, always a reason.
  for (std::size_t n = 8; n < good.size(); n += 3) {
    const auto load = draw::load_png(std::span(good).first(n));
    EXPECT_FALSE(load.picture) << n;
    EXPECT_FALSE(load.error.empty()) << n;
  }
  Bytes bad_crc = good;
  // The signature and IHDR chunk fill bytes 0 to 32 and the PLTE length 33 to 36, so byte 40 is
  // the last letter of that chunk's type. The CRC covers the type and no longer matches.
  bad_crc[40] ^= 0xFF;
  EXPECT_FALSE(draw::load_png(bad_crc).picture);
  // Too large a picture is refused before its rows are read.
  const auto huge =
      draw::load_png(encode({4097, 4096, PNG_COLOR_TYPE_PALETTE, 1, false, 2, Bytes(4097 * 4096)}));
  // 4097 x 4096 is 16,781,312 pixels, one column of 4,096 over the limit.
  EXPECT_FALSE(huge.picture);
  EXPECT_EQ(huge.error, "the picture has more than 16,777,216 pixels");
}

TEST_F(PngTest, FilesAreReadWholeAndNamedInErrors) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "mode13_png_test_files";
  std::filesystem::create_directories(dir);
  // Removes the directory on every way out of the test, including the early return of a failed
  // ASSERT.
  struct Removed {
    std::filesystem::path dir;
    ~Removed() { std::filesystem::remove_all(dir); }
  } removed{dir};
  const Bytes bytes = encode({5, 4, PNG_COLOR_TYPE_PALETTE, 4, false, 16, indices(5, 4, 16)});
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // loaded.
  std::ofstream(dir / "ok.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  std::ofstream(dir / "text.png") << "hello";
  const auto ok = draw::load_png_file((dir / "ok.png").string());
  ASSERT_TRUE(ok.picture) << ok.error;
  EXPECT_EQ(ok.picture->image.width(), 5);
  EXPECT_EQ(draw::load_png_file((dir / "text.png").string()).error,
            (dir / "text.png").string() + ": not a PNG file");
  EXPECT_EQ(draw::load_png_file((dir / "missing.png").string()).error,
            (dir / "missing.png").string() + ": cannot be read");
  // Only the path prefix is checked, leaving the reason for refusing a directory open.
  EXPECT_EQ(draw::load_png_file(dir.string()).error.rfind(dir.string() + ": ", 0), 0u);
}

}  // namespace
