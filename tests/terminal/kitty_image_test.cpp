#include "mode13/hosts/terminal/kitty_image.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "mode13/hosts/shared/present.hpp"
#include "mode13/pc/video.hpp"

#include <zlib.h>

namespace hosts {
namespace {

// One kitty graphics command: its keys and its payload, base64 decoded.
struct Command {
  std::map<std::string, std::string> keys;
  std::string payload;
};

std::string from_base64(std::string_view text) {
  std::string raw;
  std::uint32_t bits = 0;
  int have = 0;
  for (const char c : text) {
    int v = -1;
    if (c >= 'A' && c <= 'Z') v = c - 'A';
    if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
    if (c >= '0' && c <= '9') v = c - '0' + 52;
    if (c == '+') v = 62;
    if (c == '/') v = 63;
    if (v < 0) continue;  // '=' padding
    bits = bits << 6 | static_cast<std::uint32_t>(v);
    have += 6;
    if (have >= 8) {
      have -= 8;
      raw.push_back(static_cast<char>((bits >> have) & 0xFF));
    }
  }
  return raw;
}

// The pixels a transmission carries: inflated when o=z says so.
std::string pixels_of(const Command& image, std::size_t size) {
  if (!image.keys.contains("o")) return image.payload;
  EXPECT_EQ(image.keys.at("o"), "z");
  std::string raw(size, '\0');
  uLongf have = static_cast<uLongf>(size);
  const int result = uncompress(reinterpret_cast<Bytef*>(raw.data()), &have,
                                reinterpret_cast<const Bytef*>(image.payload.data()),
                                static_cast<uLong>(image.payload.size()));
  EXPECT_EQ(result, Z_OK) << "not zlib data of the picture's size";
  raw.resize(have);
  return raw;
}

// The commands in out, a transmission's chunks (m=1 ... m=0) joined into one.
std::vector<Command> commands_in(const std::string& out) {
  std::vector<Command> commands;
  bool continuing = false;
  for (std::size_t at = out.find("\x1b_G"); at != std::string::npos; at = out.find("\x1b_G", at)) {
    const std::size_t end = out.find("\x1b\\", at);
    EXPECT_NE(end, std::string::npos) << "an unterminated command";
    if (end == std::string::npos) break;
    const std::string body = out.substr(at + 3, end - at - 3);
    at = end + 2;
    const std::size_t semicolon = body.find(';');
    std::map<std::string, std::string> keys;
    const std::string control = body.substr(0, semicolon);
    for (std::size_t from = 0; from < control.size();) {
      std::size_t comma = control.find(',', from);
      if (comma == std::string::npos) comma = control.size();
      const std::string pair = control.substr(from, comma - from);
      const std::size_t equals = pair.find('=');
      keys[pair.substr(0, equals)] = equals == std::string::npos ? "" : pair.substr(equals + 1);
      from = comma + 1;
    }
    const std::string payload =
        semicolon == std::string::npos ? "" : from_base64(body.substr(semicolon + 1));
    if (continuing) {
      // A later chunk carries only m (and q): the rest is the first one's.
      for (const auto& [key, value] : keys) {
        EXPECT_TRUE(key == "m" || key == "q") << "key " << key << " in a later chunk";
      }
      commands.back().payload += payload;
    } else {
      commands.push_back({keys, payload});
    }
    continuing = keys["m"] == "1";
  }
  EXPECT_FALSE(continuing) << "the last chunk said more would come";
  return commands;
}

struct KittyPicture : testing::Test {
  KittyPicture() {
    // Every pixel of a row, and every row, differs from its neighbours, so a
    // wrong stride, order or scale shows.
    for (int y = 0; y < pc::screen_height; ++y) {
      for (int x = 0; x < pc::screen_width; ++x) {
        frame[static_cast<std::size_t>(y * pc::screen_width + x)] =
            static_cast<std::uint8_t>(x * 7 + y * 13);
      }
    }
    for (int i = 0; i < 256; ++i) {
      dac[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i & 63),
                                          static_cast<std::uint8_t>((i >> 2) & 63),
                                          static_cast<std::uint8_t>(63 - (i & 63))};
    }
  }

  // The frame scaled to width x height, each pixel the one under its
  // centre, as R, G, B bytes.
  std::string upscaled(int width, int height) const {
    const ColourLookup lookup = argb_lookup(dac);
    std::string rgb;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const int fx = static_cast<int>((x + 0.5) * pc::screen_width / width);
        const int fy = static_cast<int>((y + 0.5) * pc::screen_height / height);
        const std::uint32_t c = lookup[frame[static_cast<std::size_t>(fy * pc::screen_width + fx)]];
        rgb.push_back(static_cast<char>((c >> 16) & 0xFF));
        rgb.push_back(static_cast<char>((c >> 8) & 0xFF));
        rgb.push_back(static_cast<char>(c & 0xFF));
      }
    }
    return rgb;
  }

  pc::FrameBuffer frame{};
  pc::DacPalette dac{};
};

TEST_F(KittyPicture, TheImageIsTheFrameAtTheCellsPixelSize) {
  const struct {
    ScreenRect cells;
    int cell_width, cell_height;
  } cases[] = {
      {{21, 0, 158, 59}, 9, 18},  // 200 x 60 cells of 9 x 18
      {{5, 0, 70, 24}, 10, 20},   // 80 x 25 cells of 10 x 20
      {{0, 0, 7, 3}, 7, 15},      // fewer pixels than the frame's
  };
  for (const auto& c : cases) {
    KittyImage kitty;
    kitty.place(c.cells, c.cell_width, c.cell_height);
    std::string out;
    kitty.paint(frame, dac, out);
    const std::vector<Command> commands = commands_in(out);
    ASSERT_EQ(commands.size(), 1u) << out.substr(0, 200);
    const Command& image = commands[0];
    const int width = c.cells.w * c.cell_width;
    const int height = c.cells.h * c.cell_height;
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    // The pixels' size, and the cells they are shown in: kitty scales
    // nothing.
    EXPECT_EQ(image.keys.at("a"), "T");
    EXPECT_EQ(image.keys.at("s"), std::to_string(width));
    EXPECT_EQ(image.keys.at("v"), std::to_string(height));
    EXPECT_EQ(image.keys.at("c"), std::to_string(c.cells.w));
    EXPECT_EQ(image.keys.at("r"), std::to_string(c.cells.h));
    ASSERT_EQ(image.keys.at("f"), "24");
    const std::string want = upscaled(width, height);
    const std::string pixels = pixels_of(image, want.size());
    ASSERT_EQ(pixels.size(), want.size());
    EXPECT_TRUE(pixels == want) << "the pixels differ from the frame upscaled";
    // Deflated, as the repeated rows make it worth it.
    EXPECT_EQ(image.keys.count("o"), 1u);
    EXPECT_LT(image.payload.size(), want.size() / 2);
  }
}

TEST_F(KittyPicture, ANewColourTableIsANewImage) {
  KittyImage kitty;
  kitty.place({0, 0, 4, 2}, 10, 20);
  std::string out;
  kitty.paint(frame, dac, out);
  out.clear();
  kitty.paint(frame, dac, out);
  EXPECT_EQ(out, "");
  dac[frame[0]] = {63, 0, 0};
  kitty.paint(frame, dac, out);
  const std::vector<Command> commands = commands_in(out);
  ASSERT_EQ(commands.size(), 2u);  // the new image, and the old one deleted
  EXPECT_EQ(pixels_of(commands[0], 40 * 40 * 3), upscaled(40, 40));
  EXPECT_EQ(commands[1].keys.at("a"), "d");
}

}  // namespace
}  // namespace hosts
