#include "mode13/hosts/terminal/terminal_picture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "mode13/hosts/shared/present.hpp"
#include "mode13/hosts/terminal/kitty_image.hpp"
#include "mode13/pc/video.hpp"

namespace hosts {
namespace {

TEST(PictureCells, TheLargest43BoxOfWholeCellsCentred) {
  const struct {
    int columns, rows, cell_width, cell_height;
    TerminalPixels pixels;
    ScreenRect want;
    int max_image_side = 0;
  } cases[] = {
      {80, 25, 0, 0, TerminalPixels::symbols, {6, 0, 67, 25}},     // bars left and right
      {80, 25, 10, 20, TerminalPixels::symbols, {7, 0, 66, 25}},   // the same, said outright
      {60, 40, 0, 0, TerminalPixels::symbols, {0, 9, 60, 22}},     // bars above and below
      {100, 30, 8, 16, TerminalPixels::symbols, {10, 0, 80, 30}},  // squarer cells, wider box
      {80, 25, 10, 20, TerminalPixels::sixels, {8, 0, 64, 24}},    // the bottom row kept free
      {1, 1, 0, 0, TerminalPixels::symbols, {0, 0, 1, 1}},
      {0, 25, 0, 0, TerminalPixels::symbols, {}},
      {80, 1, 10, 20, TerminalPixels::kitty, {}},
      // Larger than the picture is ever drawn: at most 320 x 200 cells, centred.
      {10000, 1000, 0, 0, TerminalPixels::symbols, {4840, 440, 320, 120}},
      {65535, 65535, 65535, 65535, TerminalPixels::symbols, {32634, 32667, 266, 200}},
      {400, 300, 10, 10, TerminalPixels::sixels, {67, 49, 266, 200}},
      // Pixel graphics within the largest image the terminal draws, centred.
      {230, 64, 9, 18, TerminalPixels::sixels, {31, 0, 168, 63}},
      {230, 64, 9, 18, TerminalPixels::sixels, {31, 0, 168, 63}, 4000},
      {230, 64, 9, 18, TerminalPixels::sixels, {59, 11, 111, 41}, 1000},
      {230, 64, 9, 18, TerminalPixels::symbols, {30, 0, 170, 64}, 1000},  // no image: no limit
      {230, 64, 0, 0, TerminalPixels::sixels, {31, 0, 168, 63}, 1000},    // cells unknown
      {230, 64, 2000, 2000, TerminalPixels::sixels, {114, 31, 1, 1}, 1000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(
        picture_cells(c.columns, c.rows, c.cell_width, c.cell_height, c.pixels, c.max_image_side),
        c.want)
        << c.columns << "x" << c.rows << " within " << c.max_image_side;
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
  // xterm's sixel images have a largest size; it names itself by XTERM_VERSION.
  const char* const real_xterm[] = {"TERM=xterm-256color", "XTERM_VERSION=XTerm(379)", nullptr};
  EXPECT_EQ(detect_terminal_graphics(real_xterm, P::sixels).max_image_side, xterm_max_graphic_side);
  EXPECT_EQ(detect_terminal_graphics(real_xterm, P::symbols).max_image_side, 0);
  EXPECT_EQ(detect_terminal_graphics(xterm, P::sixels).max_image_side, 0);
  EXPECT_EQ(terminal_pixels_from_name("sixels"), P::sixels);
  EXPECT_EQ(terminal_pixels_from_name("Sixels"), std::nullopt);
}

class Painting : public ::testing::Test {
 protected:
  static constexpr const char* environment[] = {"TERM=xterm-256color", nullptr};

  Painting() {
    frame.fill(1);
    dac[1] = {8, 16, 32};
    dac[2] = {63, 63, 63};
  }

  std::string paint(TerminalPicture& picture) {
    std::string out;
    picture.paint(frame, dac, out);
    return out;
  }

  // The colour register as the terminal is told it in true colour.
  std::string true_colour_of(std::uint8_t index) const {
    const std::uint32_t c = argb_lookup(dac)[index];
    return std::to_string((c >> 16) & 0xFF) + ";" + std::to_string((c >> 8) & 0xFF) + ";" +
           std::to_string(c & 0xFF);
  }

  pc::FrameBuffer frame{};
  pc::DacPalette dac{};
};

TEST_F(Painting, OnlyWhatChangedIsSentAgain) {
  TerminalPicture picture({TerminalPixels::symbols, TerminalColours::true_colour}, environment);
  picture.place({6, 0, 67, 25}, 80, 25, 0, 0);
  const std::string first = paint(picture);
  EXPECT_NE(first.find("\x1b[2J"), std::string::npos);                          // cleared first
  EXPECT_NE(first.find("48;2;" + true_colour_of(1) + "m"), std::string::npos);  // in true colour
  EXPECT_EQ(paint(picture), "");                                                // nothing changed

  // A block of pixels in the top left corner: a cell or two, from the box's corner.
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 5; ++x) frame[static_cast<std::size_t>(y * pc::screen_width + x)] = 2;
  }
  const std::string change = paint(picture);
  EXPECT_EQ(change.rfind("\x1b[1;7H", 0), 0u) << change;
  EXPECT_LT(change.size(), 120u);

  // A new colour table repaints only the cells whose colours it changes.
  dac[200] = {1, 2, 3};
  EXPECT_EQ(paint(picture), "");

  // Placed again (a resize): everything is drawn anew.
  picture.place({6, 0, 67, 25}, 80, 25, 0, 0);
  EXPECT_GT(paint(picture).size(), first.size() / 2);
}

TEST_F(Painting, TheBarsAreBlackNotTheTerminalsBackground) {
  const struct {
    TerminalColours colours;
    std::string black;
  } cases[] = {
      {TerminalColours::true_colour, "\x1b[48;2;0;0;0m"},
      {TerminalColours::indexed_256, "\x1b[48;5;16m"},
      {TerminalColours::indexed_16, "\x1b[40m"},
  };
  for (const auto& c : cases) {
    TerminalPicture picture({TerminalPixels::symbols, c.colours}, environment);
    picture.place({2, 0, 6, 4}, 10, 4, 0, 0);
    const std::string out = paint(picture);
    const std::size_t black = out.find(c.black);
    ASSERT_NE(black, std::string::npos) << out;
    // Set before the screen is cleared, and the bars written in it: the
    // first row's two cells left of the box and two right of it.
    EXPECT_LT(black, out.find("\x1b[2J"));
    EXPECT_NE(out.find("\x1b[1;1H  "), std::string::npos) << out;
    EXPECT_NE(out.find("\x1b[1;9H  "), std::string::npos) << out;
  }
}

TEST_F(Painting, InTheColoursTheTerminalHas) {
  dac[1] = {0, 0, 40};  // navy
  const struct {
    TerminalColours colours;
    const char* navy;  // the background the picture's cells get
  } cases[] = {
      {TerminalColours::true_colour, "48;2;0;0;162m"},
      {TerminalColours::indexed_256, "48;5;19m"},  // the cube's (0, 0, 175)
      {TerminalColours::indexed_16, "\x1b[44m"},
      {TerminalColours::indexed_8, "\x1b[44m"},
  };
  for (const auto& c : cases) {
    TerminalPicture picture({TerminalPixels::symbols, c.colours}, environment);
    picture.place({0, 0, 8, 4}, 8, 4, 0, 0);
    const std::string out = paint(picture);
    EXPECT_NE(out.find(c.navy), std::string::npos) << out;
  }
}

TEST_F(Painting, PixelGraphicsSendAnImageOnlyForAChangedFrame) {
  TerminalPicture picture({TerminalPixels::sixels, TerminalColours::true_colour}, environment);
  picture.place({0, 0, 8, 4}, 8, 5, 10, 20);
  const std::string first = paint(picture);
  EXPECT_NE(first.find("\x1bP"), std::string::npos);  // a sixel image
  EXPECT_EQ(paint(picture), "");
  frame[0] = 2;
  EXPECT_NE(paint(picture).find("\x1bP"), std::string::npos);
}

TEST_F(Painting, KittyShowsTheNewImageBeforeDeletingTheOld) {
  TerminalPicture picture({TerminalPixels::kitty, TerminalColours::true_colour}, environment);
  picture.place({0, 0, 8, 4}, 8, 5, 10, 20);
  const std::string first = paint(picture);
  const std::string first_id = "i=" + std::to_string(KittyImage::first_id);
  const std::string second_id = "i=" + std::to_string(KittyImage::second_id);
  // The cells' own pixels, 80 x 80, sent whole.
  EXPECT_NE(first.find("a=T,f=24,o=z,q=2,C=1," + first_id + ",s=80,v=80,c=8,r=4"),
            std::string::npos);
  EXPECT_EQ(first.find("a=d"), std::string::npos);
  EXPECT_EQ(paint(picture), "");
  std::fill(frame.begin(), frame.begin() + 16 * pc::screen_width, 2);  // the top rows
  const std::string second = paint(picture);
  const std::size_t shown = second.find("a=T,f=24,o=z,q=2,C=1," + second_id);
  const std::size_t deleted = second.find("a=d,d=I,q=2," + first_id);
  ASSERT_NE(shown, std::string::npos);
  ASSERT_NE(deleted, std::string::npos);
  EXPECT_LT(shown, deleted);
  frame.fill(1);
  EXPECT_NE(paint(picture).find("a=d,d=I,q=2," + second_id), std::string::npos);
}

}  // namespace
}  // namespace hosts
