#include "hosts/terminal/terminal_picture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/video.hpp"

namespace hosts {
namespace {

TEST(PictureCells, TheLargest43BoxOfWholeCellsCentred) {
  const struct {
    int columns, rows, cell_width, cell_height;
    TerminalPixels pixels;
    ScreenRect want;
  } cases[] = {
      {80, 25, 0, 0, TerminalPixels::symbols, {6, 0, 67, 25}},     // bars left and right
      {80, 25, 10, 20, TerminalPixels::symbols, {7, 0, 66, 25}},   // the same, said outright
      {60, 40, 0, 0, TerminalPixels::symbols, {0, 9, 60, 22}},     // bars above and below
      {100, 30, 8, 16, TerminalPixels::symbols, {10, 0, 80, 30}},  // squarer cells, wider box
      {80, 25, 10, 20, TerminalPixels::sixels, {8, 0, 64, 24}},    // the bottom row kept free
      {1, 1, 0, 0, TerminalPixels::symbols, {0, 0, 1, 1}},
      {0, 25, 0, 0, TerminalPixels::symbols, {}},
      {80, 1, 10, 20, TerminalPixels::kitty, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(picture_cells(c.columns, c.rows, c.cell_width, c.cell_height, c.pixels), c.want)
        << c.columns << "x" << c.rows;
  }
}

TEST(TerminalGraphics, ChosenFromWhatTheTerminalIsKnownToHave) {
  const char* const xterm[] = {"TERM=xterm-256color", nullptr};
  const char* const tmux[] = {"TERM=tmux-256color", nullptr};
  const char* const linux_console[] = {"TERM=linux", nullptr};
  const char* const kitty[] = {"TERM=xterm-kitty", nullptr};
  using P = TerminalPixels;
  using C = TerminalColours;
  EXPECT_EQ(detect_terminal_graphics(xterm), (TerminalGraphics{P::symbols, C::true_colour}));
  EXPECT_EQ(detect_terminal_graphics(tmux), (TerminalGraphics{P::symbols, C::indexed_256}));
  EXPECT_EQ(detect_terminal_graphics(linux_console), (TerminalGraphics{P::symbols, C::indexed_16}));
  EXPECT_EQ(detect_terminal_graphics(kitty).pixels, P::kitty);
  EXPECT_EQ(detect_terminal_graphics(kitty, P::symbols).pixels, P::symbols);
  EXPECT_EQ(terminal_pixels_from_name("sixels"), P::sixels);
  EXPECT_EQ(terminal_pixels_from_name("Sixels"), std::nullopt);
}

class Painting : public ::testing::Test {
 protected:
  static constexpr const char* environment[] = {"TERM=xterm-256color", nullptr};

  std::string paint(TerminalPicture& picture) {
    std::string out;
    picture.paint(frame, out);
    return out;
  }

  std::vector<std::uint32_t> frame = std::vector<std::uint32_t>(pc::frame_buffer_size, 0xFF204080);
};

TEST_F(Painting, OnlyWhatChangedIsSentAgain) {
  TerminalPicture picture({TerminalPixels::symbols, TerminalColours::true_colour}, environment);
  picture.place({6, 0, 67, 25}, 80, 0, 0);
  const std::string first = paint(picture);
  EXPECT_NE(first.find("\x1b[2J"), std::string::npos);          // cleared first
  EXPECT_NE(first.find("48;2;32;64;128m"), std::string::npos);  // in true colour
  EXPECT_EQ(paint(picture), "");                                // nothing changed

  // A block of pixels in the top left corner: a cell or two, from the box's corner.
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 5; ++x)
      frame[static_cast<std::size_t>(y * pc::screen_width + x)] = 0xFFFFFFFF;
  }
  const std::string change = paint(picture);
  EXPECT_EQ(change.rfind("\x1b[1;7H", 0), 0u) << change;
  EXPECT_LT(change.size(), 80u);

  // Placed again (a resize): everything is drawn anew.
  picture.place({6, 0, 67, 25}, 80, 0, 0);
  EXPECT_GT(paint(picture).size(), first.size() / 2);
}

TEST_F(Painting, InTheColoursTheTerminalHas) {
  TerminalPicture picture({TerminalPixels::symbols, TerminalColours::indexed_16}, environment);
  picture.place({0, 0, 8, 4}, 8, 0, 0);
  const std::string out = paint(picture);
  EXPECT_EQ(out.find("48;2;"), std::string::npos);
  EXPECT_EQ(out.find("48;5;"), std::string::npos);
  EXPECT_NE(out.find("\x1b[4"), std::string::npos);  // one of the 8 or 16 background colours
}

TEST_F(Painting, PixelGraphicsSendAnImageOnlyForAChangedFrame) {
  TerminalPicture picture({TerminalPixels::sixels, TerminalColours::true_colour}, environment);
  picture.place({0, 0, 8, 4}, 8, 10, 20);
  const std::string first = paint(picture);
  EXPECT_NE(first.find("\x1bP"), std::string::npos);  // a sixel image
  EXPECT_EQ(paint(picture), "");
  frame[0] = 0xFFFFFFFF;
  EXPECT_NE(paint(picture).find("\x1bP"), std::string::npos);
}

TEST_F(Painting, AShortFrameDrawsNothing) {
  TerminalPicture picture({TerminalPixels::symbols, TerminalColours::true_colour}, environment);
  picture.place({0, 0, 8, 4}, 8, 0, 0);
  frame.resize(100);
  EXPECT_EQ(paint(picture), "");
}

}  // namespace
}  // namespace hosts
