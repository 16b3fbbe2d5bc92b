// The 320 x 200 picture as a terminal shows it, drawn by libchafa: symbols
// (half blocks) in the colours the terminal has, or sixel or kitty pixel
// graphics. Each paint sends only what changed since the last one: the cells
// whose symbol or colours differ, or for pixel graphics a new image only
// when the frame changed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "hosts/shared/letterbox.hpp"

namespace hosts {

enum class TerminalPixels { symbols, sixels, kitty };
enum class TerminalColours { true_colour, indexed_256, indexed_16, indexed_8 };

struct TerminalGraphics {
  TerminalPixels pixels = TerminalPixels::symbols;
  TerminalColours colours = TerminalColours::true_colour;
  bool operator==(const TerminalGraphics&) const = default;
};

// "symbols", "sixels" or "kitty"; nullopt for anything else.
std::optional<TerminalPixels> terminal_pixels_from_name(std::string_view name);

// What the terminal that the environment (TERM, COLORTERM, ...; a
// null-terminated array of NAME=VALUE) names can show, as chafa's terminal
// database knows it: pixel graphics where it has them, else symbols in the
// most colours it has. forced, when given, picks the pixels.
TerminalGraphics detect_terminal_graphics(const char* const* environment,
                                          std::optional<TerminalPixels> forced = std::nullopt);

// Where the picture goes on a terminal of columns x rows cells: the largest
// 4:3 rectangle of whole cells, centred, for cells of cell_width x
// cell_height pixels (0 when the terminal does not say: cells twice as tall
// as wide). Pixel graphics keep the bottom row free, as an image that
// reaches it would scroll the screen.
ScreenRect picture_cells(int columns, int rows, int cell_width, int cell_height,
                         TerminalPixels pixels);

class TerminalPicture {
 public:
  // environment as for detect_terminal_graphics, for the terminal's control
  // sequences.
  TerminalPicture(const TerminalGraphics& graphics, const char* const* environment);
  ~TerminalPicture();
  TerminalPicture(const TerminalPicture&) = delete;
  TerminalPicture& operator=(const TerminalPicture&) = delete;

  // Where the picture goes (cells of a terminal of columns x rows) and a
  // cell's size in pixels (0: unknown). The next paint clears the screen and
  // draws everything.
  void place(const ScreenRect& cells, int columns, int cell_width, int cell_height);
  // Appends to out what turns the terminal's picture into this frame:
  // 320 x 200 pixels 0xAARRGGBB, top row first (a shorter span draws
  // nothing).
  void paint(std::span<const std::uint32_t> argb, std::string& out);

  // What takes the terminal into the full-screen picture (alternate screen,
  // cursor hidden, no line wrap, mouse reports on) and back as it was.
  std::string start_sequence() const;
  std::string restore_sequence() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace hosts
