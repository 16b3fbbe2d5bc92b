// The 320 x 200 picture as a terminal shows it: half blocks in the colours
// the terminal has, or sixel or kitty pixel graphics, with black bars
// around it. Each paint sends only what changed since the
// last one: the cells whose colours differ, or for pixel graphics a new
// image only when the frame changed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "mode13/hosts/shared/letterbox.hpp"
#include "mode13/hosts/terminal/terminal_colours.hpp"
#include "mode13/pc/video.hpp"

namespace hosts {

enum class TerminalPixels { symbols, sixels, kitty };

struct TerminalGraphics {
  TerminalPixels pixels = TerminalPixels::symbols;
  TerminalColours colours = TerminalColours::true_colour;
  // The locale shows UTF-8: symbols are half blocks, else spaces alone.
  bool utf8 = true;
  // The largest side in pixels of an image the terminal draws at all (0: no
  // limit known). xterm draws no sixel image wider or taller than its
  // maxGraphicSize, 1000 x 1000 unless set otherwise.
  int max_image_side = 0;
  bool operator==(const TerminalGraphics&) const = default;
};

// "symbols", "sixels" or "kitty"; nullopt for anything else.
std::optional<TerminalPixels> terminal_pixels_from_name(std::string_view name);

// What the terminal that the environment (TERM, COLORTERM, TMUX, ...; a
// null-terminated array of NAME=VALUE) names can show: pixel graphics where
// chafa's terminal database knows it has them, else symbols; colours as
// colours_from_clues judges them, chafa's database the fallback. forced and
// forced_colours, when given, pick the pixels and the colours.
TerminalGraphics detect_terminal_graphics(
    const char* const* environment, std::optional<TerminalPixels> forced = std::nullopt,
    std::optional<TerminalColours> forced_colours = std::nullopt);

// The most cells the picture takes, however large the terminal: one cell
// column per frame column at most, and as many rows. Past that a cell
// shows less than a pixel, and the work and the bytes of each picture
// would grow with the terminal.
inline constexpr int max_picture_columns = 320;
inline constexpr int max_picture_rows = 200;

// Where the picture goes on a terminal of columns x rows cells: the largest
// 4:3 rectangle of whole cells, centred, for cells of cell_width x
// cell_height pixels (0 when the terminal does not say: cells twice as tall
// as wide), within max_picture_columns x max_picture_rows, and for pixel
// graphics within max_image_side pixels a side (0: no limit) where the
// cells' size is known. Pixel graphics keep the bottom row free, as an
// image that reaches it would scroll the screen.
ScreenRect picture_cells(int columns, int rows, int cell_width, int cell_height,
                         TerminalPixels pixels, int max_image_side = 0);

// The side of xterm's sixel images it draws by default.
inline constexpr int xterm_max_graphic_side = 1000;

class TerminalPicture {
 public:
  // environment as for detect_terminal_graphics, for the terminal's control
  // sequences.
  TerminalPicture(const TerminalGraphics& graphics, const char* const* environment);
  ~TerminalPicture();
  TerminalPicture(const TerminalPicture&) = delete;
  TerminalPicture& operator=(const TerminalPicture&) = delete;

  // Where the picture goes (cells of a terminal of columns x rows) and a
  // cell's size in pixels (0: unknown). The next paint clears the screen to
  // black and draws everything.
  void place(const ScreenRect& cells, int columns, int rows, int cell_width, int cell_height);
  // Appends to out what turns the terminal's picture into this frame.
  void paint(const pc::FrameBuffer& frame, const pc::DacPalette& dac, std::string& out);

  // What takes the terminal into the full-screen picture (alternate screen,
  // cursor hidden, no line wrap, mouse reports on) and back as it was.
  std::string start_sequence() const;
  std::string restore_sequence() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace hosts
