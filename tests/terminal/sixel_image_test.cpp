/*
 * Paints known frames through SixelImage, reads the escape sequence back with a small strict
 * decoder and compares the result with a separately computed scaling. The fixture supplies a
 * patterned frame and palette, and its upscaled() gives the register expected at each pixel. Since
 * decode_sixels() returns register numbers and not colours, the pixels and the palette are checked
 * separately. The last test reuses one SixelImage over several paints to see when it sends
 * nothing.
 */
#include "mode13/hosts/terminal/sixel_image.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "mode13/pc/video.hpp"

namespace hosts {
namespace {

// A sixel image read back: its declared size, its colour registers (in
// percent) and the register each pixel was drawn in (-1: none).
struct Decoded {
  int width = 0;
  int height = 0;
  std::array<std::array<int, 3>, 256> registers{};
  // Tells a register defined as black from one that was never defined, as both hold zeros.
  std::array<bool, 256> defined{};
  std::vector<int> pixels;
  // Empty when the image was read to its end; otherwise the first problem met, with the other
  // fields filled only up to there.
  std::string error;
};

Decoded decode_sixels(const std::string& out) {
  Decoded d;
  const std::size_t begin = out.find("\x1bP");
  const std::size_t q = out.find('q', begin);
  const std::size_t end = out.find("\x1b\\", begin);
  // Checked before any position is used. A failed search for the start makes the two later
  // searches fail as well, since they begin at npos.
  if (begin == std::string::npos || q == std::string::npos || end == std::string::npos) {
    d.error = "no sixel image";
    return d;
  }
  std::size_t at = q + 1;
  // Both lambdas advance the shared position at. Without a digit there, number() yields 0 and
  // moves nothing.
  const auto number = [&] {
    int n = 0;
    while (at < end && std::isdigit(static_cast<unsigned char>(out[at]))) {
      n = n * 10 + (out[at++] - '0');
    }
    return n;
  };
  const auto numbers = [&] {
    // The list has at least one entry, so ns[0] can be read without a check.
    std::vector<int> ns{number()};
    while (at < end && out[at] == ';') {
      ++at;
      ns.push_back(number());
    }
    return ns;
  };
  int x = 0, band = 0, colour = -1;
  while (at < end) {
    const char c = out[at++];
    if (c == '"') {
      const std::vector<int> ns = numbers();
      // The comma operator stores the message and then returns d in one statement.
      if (ns.size() != 4) return d.error = "raster attributes of " + std::to_string(ns.size()), d;
      d.width = ns[2];
      d.height = ns[3];
      // Until this runs the size is 0 x 0, so any pixel drawn before the raster attributes is
      // reported as outside the image.
      d.pixels.assign(static_cast<std::size_t>(d.width * d.height), -1);
    } else if (c == '#') {
      const std::vector<int> ns = numbers();
      if (ns[0] < 0 || ns[0] > 255) return d.error = "register " + std::to_string(ns[0]), d;
      colour = ns[0];
      // One number only selects a register; five, as in #5;2;100;0;0, also define it, with 2
      // meaning RGB.
      if (ns.size() == 5) {
        if (ns[1] != 2) return d.error = "not an RGB register", d;
        d.registers[static_cast<std::size_t>(colour)] = {ns[2], ns[3], ns[4]};
        d.defined[static_cast<std::size_t>(colour)] = true;
      }
    } else if (c == '$') {
      // Back to the left edge of the same band, so that another colour can be drawn over it.
      x = 0;
    } else if (c == '-') {
      x = 0;
      ++band;
    } else if (c == '!' || (c >= '?' && c <= '~')) {
      int repeat = 1;
      char sixel = c;
      if (c == '!') {
        repeat = number();
        // A repeat cut off by the end of the image yields a NUL, which the range check below
        // rejects.
        sixel = at < end ? out[at++] : '\0';
        if (sixel < '?' || sixel > '~') return d.error = "a repeat of no sixel", d;
      }
      if (colour < 0) return d.error = "a sixel before any colour", d;
      for (int i = 0; i < repeat; ++i, ++x) {
        // The six low bits are a column of pixels, the lowest bit on top: '~' gives 63, all six,
        // and '?' gives 0, which draws nothing but still moves x on.
        const int bits = sixel - '?';
        for (int k = 0; k < 6; ++k) {
          if (!(bits & 1 << k)) continue;
          // For an image 45 rows high the eighth band starts at row 42, so only its top three bits
          // may be set.
          const int y = band * 6 + k;
          if (x >= d.width || y >= d.height) return d.error = "a pixel outside the image", d;
          d.pixels[static_cast<std::size_t>(y * d.width + x)] = colour;
        }
      }
    } else {
      return d.error = std::string("an unknown character ") + c, d;
    }
  }
  return d;
}

struct SixelPicture : testing::Test {
  SixelPicture() {
    for (int y = 0; y < pc::screen_height; ++y) {
      for (int x = 0; x < pc::screen_width; ++x) {
        // Runs of a few pixels, in colours that differ between rows.
        frame[static_cast<std::size_t>(y * pc::screen_width + x)] =
            static_cast<std::uint8_t>(x / 3 * 7 + y * 13);
      }
    }
    // Components stay within the DAC's 0 to 63. Indices 64 apart share red and blue but differ in
    // green, so no two entries are equal.
    for (int i = 0; i < 256; ++i) {
      dac[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i & 63),
                                          static_cast<std::uint8_t>((i >> 2) & 63),
                                          static_cast<std::uint8_t>(63 - (i & 63))};
    }
  }

  // The frame's colour index under the centre of each of width x height
  // pixels.
  std::vector<int> upscaled(int width, int height) const {
    std::vector<int> indices;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // Adding 0.5 samples at the pixel's centre and keeps the result below screen_width even
        // for the last x.
        const int fx = static_cast<int>((x + 0.5) * pc::screen_width / width);
        const int fy = static_cast<int>((y + 0.5) * pc::screen_height / height);
        indices.push_back(frame[static_cast<std::size_t>(fy * pc::screen_width + fx)]);
      }
    }
    return indices;
  }

  pc::FrameBuffer frame{};
  pc::DacPalette dac{};
};

TEST_F(SixelPicture, TheImageIsTheFrameInItsOwnColours) {
  const struct {
    ScreenRect cells;
    int cell_width, cell_height;
  } cases[] = {
      {{21, 0, 158, 59}, 9, 18},  // 200 x 60 cells of 9 x 18
      {{5, 0, 70, 24}, 10, 20},   // 80 x 25, rows of 6 pixels across cells
      {{0, 0, 7, 3}, 7, 15},      // fewer pixels than the frame's, 45 rows
  };
  for (const auto& c : cases) {
    SixelImage sixels;
    sixels.place(c.cells, c.cell_width, c.cell_height);
    std::string out;
    sixels.paint(frame, dac, out);
    const Decoded d = decode_sixels(out);
    ASSERT_EQ(d.error, "");
    const int width = c.cells.w * c.cell_width;
    const int height = c.cells.h * c.cell_height;
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    EXPECT_EQ(d.width, width);
    EXPECT_EQ(d.height, height);
    EXPECT_TRUE(d.pixels == upscaled(width, height)) << "the pixels differ from the frame upscaled";
    for (int i = 0; i < 256; ++i) {
      if (!d.defined[static_cast<std::size_t>(i)]) continue;
      const pc::DacEntry& e = dac[static_cast<std::size_t>(i)];
      // Scales 0..63 to percent, rounded to the nearest: 32 gives 3231 / 63 = 51, where plain
      // truncation would give 50.
      const std::array<int, 3> want = {(e.red * 100 + 31) / 63, (e.green * 100 + 31) / 63,
                                       (e.blue * 100 + 31) / 63};
      EXPECT_EQ(d.registers[static_cast<std::size_t>(i)], want) << "register " << i;
    }
    // No drawing in a register that was not defined.
    for (const int p : d.pixels) {
      if (p >= 0) {
        ASSERT_TRUE(d.defined[static_cast<std::size_t>(p)]) << "register " << p;
      }
    }
  }
}

TEST_F(SixelPicture, OnlyAChangedFrameIsSentAgain) {
  SixelImage sixels;
  sixels.place({0, 0, 4, 2}, 10, 20);
  std::string out;
  sixels.paint(frame, dac, out);
  out.clear();
  sixels.paint(frame, dac, out);
  EXPECT_EQ(out, "");
  // The frame itself is unchanged, so only the palette can cause this repaint. Full red of 63
  // reads back as 100 percent.
  dac[frame[0]] = {63, 0, 0};  // a new colour table: new registers
  sixels.paint(frame, dac, out);
  const Decoded d = decode_sixels(out);
  ASSERT_EQ(d.error, "");
  EXPECT_EQ(d.registers[frame[0]], (std::array<int, 3>{100, 0, 0}));
  out.clear();
  sixels.place({0, 0, 4, 2}, 10, 20);  // placed again: drawn again
  sixels.paint(frame, dac, out);
  EXPECT_TRUE(decode_sixels(out).pixels == upscaled(40, 40));
}

}  // namespace
}  // namespace hosts
