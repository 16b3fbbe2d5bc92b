// Golden pictures compared as a viewer sees them rather than byte for byte:
// another libpng, zlib or giflib may encode the same picture in other
// bytes. An indexed PNG is its size, colour table and the index of every
// pixel; a truecolour one (a browser's screenshot) its size and the colour
// of every pixel, within a stated tolerance; a GIF is its screen and,
// frame by frame, what is stored (rectangle, delay, disposal, transparency,
// colour table, indices) and what shows once drawn.
// On a difference the picture made now and one marking what differs are
// written into the test's output folder, and the report names them, says
// what differs and where, and gives the command that makes the golden
// picture again.
#pragma once

#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "tools/decoded_gif.hpp"
#include "tools/decoded_png.hpp"

namespace mode13_test {

// How far a truecolour picture, such as a browser's screenshot, may stray:
// a pixel differs when one of its channels is more than channel levels off,
// and the picture differs when more than percent of its pixels do. Another
// build of a browser may smooth an edge or a letter a little otherwise.
struct Tolerance {
  int channel = 0;
  double percent = 0;
};

struct GoldenPicture {
  std::filesystem::path expected;  // the picture kept with the sources
  std::filesystem::path made;      // what its command makes now
  std::filesystem::path output;    // where the pictures showing a difference go
  std::string remake;              // the command that makes the expected picture again
  Tolerance tolerance{};           // for truecolour pictures; indexed ones match exactly
};

namespace golden {

using Rgb = std::array<std::uint8_t, 3>;

// A difference picture is indexed: greys up to a third of full brightness
// for what was expected, and one bright colour marking what differs.
constexpr std::uint8_t mark_index = 255;
constexpr Rgb mark = {0xff, 0x00, 0xff};

// Only plain data lives in this frame, so libpng's longjmp on an error
// skips no destructor.
inline bool write_png_into(std::FILE* file, png_uint_32 width, png_uint_32 height, int colour_type,
                           const png_color* palette, int colours, const std::uint8_t* rows,
                           std::size_t row_bytes, int compression_level) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  if (compression_level >= 0) png_set_compression_level(png, compression_level);
  png_set_IHDR(png, info, width, height, 8, colour_type, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (colours > 0) png_set_PLTE(png, info, palette, colours);
  png_write_info(png, info);
  for (png_uint_32 y = 0; y < height; ++y) png_write_row(png, rows + y * row_bytes);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// An 8-bit PNG of width x height: indexed when palette is given (one byte a
// pixel), else RGB (three). A compression level of -1 is libpng's own.
inline bool write_png(const std::filesystem::path& path, int width, int height,
                      const std::vector<Rgb>& palette, const std::vector<std::uint8_t>& bytes,
                      int compression_level = -1) {
  const bool indexed = !palette.empty();
  const std::size_t row_bytes = static_cast<std::size_t>(width) * (indexed ? 1 : 3);
  if (width <= 0 || height <= 0 || palette.size() > 256 ||
      bytes.size() != row_bytes * static_cast<std::size_t>(height)) {
    return false;
  }
  std::vector<png_color> colours;
  for (const Rgb& c : palette) colours.push_back({c[0], c[1], c[2]});
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written =
      write_png_into(file, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                     indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, colours.data(),
                     static_cast<int>(colours.size()), bytes.data(), row_bytes, compression_level);
  return std::fclose(file) == 0 && written;
}

inline bool write_rgb_png(const std::filesystem::path& path, int width, int height,
                          const std::vector<std::uint32_t>& pixels) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(pixels.size() * 3);
  for (const std::uint32_t p : pixels) {
    bytes.push_back(static_cast<std::uint8_t>(p >> 16));
    bytes.push_back(static_cast<std::uint8_t>(p >> 8));
    bytes.push_back(static_cast<std::uint8_t>(p));
  }
  return write_png(path, width, height, {}, bytes);
}

// What was expected, dimmed to grey so the marks stand out, with every
// pixel that differs marked.
inline bool write_difference_png(const std::filesystem::path& path, int width, int height,
                                 const std::vector<std::uint32_t>& expected,
                                 const std::vector<bool>& differs) {
  std::vector<Rgb> palette(256);
  for (std::size_t i = 0; i < mark_index; ++i) {
    const auto level = static_cast<std::uint8_t>(i);
    palette[i] = {level, level, level};
  }
  palette[mark_index] = mark;
  std::vector<std::uint8_t> picture(expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const std::uint32_t c = expected[i];
    // At most 3 * 255 / 9 = 85, well clear of the mark.
    const auto grey = (((c >> 16) & 0xff) + ((c >> 8) & 0xff) + (c & 0xff)) / 9;
    picture[i] = differs[i] ? mark_index : static_cast<std::uint8_t>(grey);
  }
  return write_png(path, width, height, palette, picture);
}

inline std::string colour_text(std::uint32_t c) {
  if (c > 0xffffff) return "none (past the colour table)";
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(c));
  return text;
}

inline std::string position_text(std::size_t i, int width) {
  return "(" + std::to_string(i % static_cast<std::size_t>(width)) + ", " +
         std::to_string(i / static_cast<std::size_t>(width)) + ")";
}

// Pixels that differ between two pictures of the same size.
struct PixelDifference {
  std::vector<bool> differs;
  std::size_t count = 0;
  std::size_t first = 0;
};

template <typename Pixel>
PixelDifference differing(const std::vector<Pixel>& expected, const std::vector<Pixel>& made) {
  PixelDifference difference;
  difference.differs.resize(expected.size());
  for (std::size_t i = 0; i < expected.size() && i < made.size(); ++i) {
    if (expected[i] == made[i]) continue;
    if (difference.count++ == 0) difference.first = i;
    difference.differs[i] = true;
  }
  return difference;
}

inline std::string table_difference(const std::vector<std::uint32_t>& expected,
                                    const std::vector<std::uint32_t>& made) {
  std::ostringstream text;
  if (expected.size() != made.size()) {
    text << expected.size() << " entries expected, " << made.size() << " made";
    return text.str();
  }
  const PixelDifference entries = differing(expected, made);
  if (entries.count == 0) return "";
  text << entries.count << " of " << expected.size() << " entries differ, the first is entry "
       << entries.first << ": " << colour_text(expected[entries.first]) << " expected, "
       << colour_text(made[entries.first]) << " made";
  return text.str();
}

inline std::vector<std::uint32_t> table_of(const DecodedPng& png) {
  std::vector<std::uint32_t> table;
  for (const Rgb& c : png.palette) {
    table.push_back(static_cast<std::uint32_t>(c[0]) << 16 | c[1] << 8 | c[2]);
  }
  return table;
}

// Each pixel through the colour table; an index past its end matches no
// colour a table can hold.
inline std::vector<std::uint32_t> shown_colours(const std::vector<std::uint8_t>& indices,
                                                const std::vector<std::uint32_t>& table) {
  std::vector<std::uint32_t> shown;
  shown.reserve(indices.size());
  for (const std::uint8_t i : indices)
    shown.push_back(i < table.size() ? table[i] : 0x1000000u + i);
  return shown;
}

// Output files from an earlier run would be taken for this one's.
inline void remove_earlier_output(const GoldenPicture& golden, const std::string& prefix) {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(golden.output, ignored)) {
    if (entry.path().filename().string().starts_with(prefix)) {
      std::filesystem::remove(entry.path(), ignored);
    }
  }
}

// The output folder is made only when there is something to show in it.
inline std::string made_output_folder(const GoldenPicture& golden) {
  std::error_code error;
  std::filesystem::create_directories(golden.output, error);
  return error ? "  (nothing written: cannot make " + golden.output.string() + ": " +
                     error.message() + ")\n"
               : "";
}

inline std::string saved_copy(const GoldenPicture& golden, const std::filesystem::path& to) {
  std::error_code error;
  std::filesystem::copy_file(golden.made, to, std::filesystem::copy_options::overwrite_existing,
                             error);
  return error ? "(not copied: " + error.message() + ")" : to.string();
}

inline std::string report(const GoldenPicture& golden, const std::string& differences,
                          const std::string& pictures) {
  return golden.expected.string() + " is not what its command makes now:\n" + differences +
         pictures + "  to make it again: " + golden.remake + "\n";
}

inline bool indexed(const DecodedPng& png) {
  return png.ok && png.bit_depth == 8 && png.color_type == PNG_COLOR_TYPE_PALETTE;
}

inline bool truecolour(const DecodedPng& png) { return png.ok && !png.rgb.empty(); }

inline int channel_distance(std::uint32_t a, std::uint32_t b) {
  int distance = 0;
  for (const int shift : {16, 8, 0}) {
    const int d = static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff);
    distance = std::max(distance, d < 0 ? -d : d);
  }
  return distance;
}

inline std::string compare_truecolour(const GoldenPicture& golden, const DecodedPng& expected,
                                      const DecodedPng& made, const std::string& prefix) {
  std::ostringstream differences;
  PixelDifference pixels;
  if (!truecolour(made)) {
    differences << "  what is made cannot be read as an 8-bit RGB PNG\n";
  } else if (expected.width != made.width || expected.height != made.height) {
    differences << "  size: " << expected.width << "x" << expected.height << " expected, "
                << made.width << "x" << made.height << " made\n";
  } else {
    pixels.differs.resize(expected.rgb.size());
    for (std::size_t i = 0; i < expected.rgb.size(); ++i) {
      if (channel_distance(expected.rgb[i], made.rgb[i]) <= golden.tolerance.channel) continue;
      if (pixels.count++ == 0) pixels.first = i;
      pixels.differs[i] = true;
    }
    const double allowed =
        golden.tolerance.percent / 100 * static_cast<double>(expected.rgb.size());
    if (static_cast<double>(pixels.count) > allowed) {
      const std::size_t i = pixels.first;
      differences << "  pixels: " << pixels.count << " of " << expected.rgb.size()
                  << " differ by more than " << golden.tolerance.channel
                  << " in a channel (at most " << golden.tolerance.percent
                  << "% may), the first at " << position_text(i, static_cast<int>(made.width))
                  << ": " << colour_text(expected.rgb[i]) << " expected, "
                  << colour_text(made.rgb[i]) << " made\n";
    } else {
      pixels.count = 0;
    }
  }
  if (differences.str().empty()) return "";

  std::string pictures = made_output_folder(golden);
  pictures += "  made now: " + saved_copy(golden, golden.output / (prefix + "actual.png")) + "\n";
  if (pixels.count > 0) {
    const auto path = golden.output / (prefix + "diff.png");
    if (write_difference_png(path, static_cast<int>(made.width), static_cast<int>(made.height),
                             expected.rgb, pixels.differs)) {
      pictures += "  difference: " + path.string() + " (differing pixels in magenta)\n";
    }
  }
  return report(golden, differences.str(), pictures);
}

inline std::string compare_png(const GoldenPicture& golden, const std::string& prefix) {
  const DecodedPng expected = decode_png(golden.expected.string());
  const DecodedPng made = decode_png(golden.made.string());
  if (truecolour(expected)) return compare_truecolour(golden, expected, made, prefix);
  std::ostringstream differences;
  PixelDifference pixels;
  std::vector<std::uint32_t> expected_shown;
  if (!indexed(expected)) {
    differences << "  it cannot be read as an 8-bit indexed or RGB PNG\n";
  } else if (!indexed(made)) {
    differences << "  what is made cannot be read as an 8-bit indexed PNG\n";
  } else {
    if (expected.width != made.width || expected.height != made.height) {
      differences << "  size: " << expected.width << "x" << expected.height << " expected, "
                  << made.width << "x" << made.height << " made\n";
    }
    const auto expected_table = table_of(expected);
    const auto made_table = table_of(made);
    const std::string table = table_difference(expected_table, made_table);
    if (!table.empty()) differences << "  colour table: " << table << "\n";
    if (expected.width == made.width && expected.height == made.height) {
      // A pixel differs when it holds another index or its colour changed.
      expected_shown = shown_colours(expected.pixels, expected_table);
      const auto made_shown = shown_colours(made.pixels, made_table);
      std::vector<std::uint64_t> expected_both, made_both;
      for (std::size_t i = 0; i < expected_shown.size(); ++i) {
        expected_both.push_back(std::uint64_t{expected.pixels[i]} << 32 | expected_shown[i]);
        made_both.push_back(std::uint64_t{made.pixels[i]} << 32 | made_shown[i]);
      }
      pixels = differing(expected_both, made_both);
      if (pixels.count > 0) {
        const std::size_t i = pixels.first;
        differences << "  pixels: " << pixels.count << " of " << expected_shown.size()
                    << " differ, the first at " << position_text(i, static_cast<int>(made.width))
                    << ": index " << int{expected.pixels[i]} << " ("
                    << colour_text(expected_shown[i]) << ") expected, index " << int{made.pixels[i]}
                    << " (" << colour_text(made_shown[i]) << ") made\n";
      }
    }
  }
  if (differences.str().empty()) return "";

  std::string pictures = made_output_folder(golden);
  pictures += "  made now: " + saved_copy(golden, golden.output / (prefix + "actual.png")) + "\n";
  if (pixels.count > 0) {
    const auto path = golden.output / (prefix + "diff.png");
    if (write_difference_png(path, static_cast<int>(made.width), static_cast<int>(made.height),
                             expected_shown, pixels.differs)) {
      pictures += "  difference: " + path.string() + " (differing pixels in magenta)\n";
    }
  }
  return report(golden, differences.str(), pictures);
}

// What differs between two frames of GIFs with screens of the same size,
// one line each; the canvas difference is left in pixels.
inline std::string frame_difference(const DecodedGif::Frame& expected,
                                    const DecodedGif::Frame& made, int screen_width,
                                    PixelDifference& pixels) {
  std::ostringstream text;
  if (expected.left != made.left || expected.top != made.top || expected.width != made.width ||
      expected.height != made.height) {
    text << "    rectangle: " << expected.width << "x" << expected.height << " at ("
         << expected.left << ", " << expected.top << ") expected, " << made.width << "x"
         << made.height << " at (" << made.left << ", " << made.top << ") made\n";
  }
  if (expected.delay_cs != made.delay_cs) {
    text << "    delay: " << expected.delay_cs << " cs expected, " << made.delay_cs << " cs made\n";
  }
  if (expected.disposal != made.disposal) {
    text << "    disposal: " << expected.disposal << " expected, " << made.disposal << " made\n";
  }
  if (expected.transparent_index != made.transparent_index) {
    text << "    transparent index: " << expected.transparent_index << " expected, "
         << made.transparent_index << " made (-1: none)\n";
  }
  if (expected.local_table != made.local_table) {
    text << "    colour table: " << (expected.local_table ? "its own" : "the global one")
         << " expected, " << (made.local_table ? "its own" : "the global one") << " made\n";
  }
  const std::string table = table_difference(expected.colour_table, made.colour_table);
  if (!table.empty()) text << "    colour table: " << table << "\n";
  if (expected.indices.size() == made.indices.size()) {
    const PixelDifference stored = differing(expected.indices, made.indices);
    if (stored.count > 0) {
      text << "    stored indices: " << stored.count << " of " << expected.indices.size()
           << " differ\n";
    }
  }
  pixels = differing(expected.canvas, made.canvas);
  if (pixels.count > 0) {
    const std::size_t i = pixels.first;
    text << "    shown pixels: " << pixels.count << " of " << expected.canvas.size()
         << " differ, the first at " << position_text(i, screen_width) << ": "
         << colour_text(expected.canvas[i]) << " expected, " << colour_text(made.canvas[i])
         << " made\n";
  }
  return text.str();
}

inline std::string compare_gif(const GoldenPicture& golden, const std::string& prefix) {
  const DecodedGif expected = decode_gif(golden.expected.string());
  const DecodedGif made = decode_gif(golden.made.string());
  std::ostringstream differences;
  std::size_t differing_frames = 0, first = 0;
  PixelDifference first_pixels;
  if (!expected.ok) {
    differences << "  it cannot be read as a GIF\n";
  } else if (!made.ok) {
    differences << "  what is made cannot be read as a GIF\n";
  } else if (expected.width != made.width || expected.height != made.height) {
    differences << "  screen: " << expected.width << "x" << expected.height << " expected, "
                << made.width << "x" << made.height << " made\n";
  } else {
    if (expected.loops_forever != made.loops_forever) {
      differences << "  looping forever: " << (expected.loops_forever ? "yes" : "no")
                  << " expected, " << (made.loops_forever ? "yes" : "no") << " made\n";
    }
    if (expected.frames.size() != made.frames.size()) {
      differences << "  frames: " << expected.frames.size() << " expected, " << made.frames.size()
                  << " made\n";
    }
    std::string first_difference;
    for (std::size_t n = 0; n < expected.frames.size() && n < made.frames.size(); ++n) {
      PixelDifference pixels;
      const std::string difference =
          frame_difference(expected.frames[n], made.frames[n], expected.width, pixels);
      if (difference.empty()) continue;
      if (differing_frames++ == 0) {
        first = n;
        first_difference = difference;
        first_pixels = std::move(pixels);
      }
    }
    if (differing_frames > 0) {
      differences << "  " << differing_frames << " of " << expected.frames.size()
                  << " frames differ; the first is frame " << first << " (frames count from 0):\n"
                  << first_difference;
    }
  }
  if (differences.str().empty()) return "";

  std::string pictures = made_output_folder(golden);
  pictures += "  made now: " + saved_copy(golden, golden.output / (prefix + "actual.gif")) + "\n";
  if (differing_frames > 0) {
    const std::string frame = "frame" + std::to_string(first) + ".";
    const auto actual = golden.output / (prefix + frame + "actual.png");
    if (write_rgb_png(actual, made.width, made.height, made.frames[first].canvas)) {
      pictures += "  frame " + std::to_string(first) + " made now: " + actual.string() + "\n";
    }
    const auto diff = golden.output / (prefix + frame + "diff.png");
    if (write_difference_png(diff, made.width, made.height, expected.frames[first].canvas,
                             first_pixels.differs)) {
      pictures += "  difference in frame " + std::to_string(first) + ": " + diff.string() +
                  " (differing pixels in magenta)\n";
    }
  }
  return report(golden, differences.str(), pictures);
}

}  // namespace golden

// Empty when what is made shows just what the golden picture does; else a
// report of what differs, naming the pictures written to show it.
inline std::string compare_with_golden(const GoldenPicture& golden) {
  // Named after the whole file name: docs/ringdemo.png and docs/ringdemo.gif
  // write apart.
  const std::string prefix = golden.expected.filename().string() + ".";
  golden::remove_earlier_output(golden, prefix);
  const std::string kind = golden.expected.extension().string();
  if (kind == ".png") return golden::compare_png(golden, prefix);
  if (kind == ".gif") return golden::compare_gif(golden, prefix);
  return golden.expected.string() + " is neither a PNG nor a GIF, so cannot be compared\n";
}

}  // namespace mode13_test
