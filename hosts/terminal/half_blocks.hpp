// The picture as half blocks, written straight as control sequences: each
// cell shows two pixels of the picture shrunk to the cell grid (one cell
// wide, two tall), the top one in the foreground of an upper half block
// and the bottom one in its background, or a space where both are the
// same. A shrunk pixel is the mean of the frame's pixels it covers, so thin
// lines still show. Only the cells that the frame's changed parts reach are worked
// out again, and only those that look different are sent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mode13/hosts/shared/damage.hpp"
#include "mode13/hosts/shared/present.hpp"
#include "mode13/hosts/terminal/terminal_colours.hpp"
#include "mode13/pc/video.hpp"

namespace hosts {

// A colour as the terminal is told it: 0xRRGGBB in true colour, else an
// index of its palette (the 240 fixed colours of 256, or 0..15, 0..7).
using TerminalColour = std::uint32_t;

// The nearest colour the terminal has to 0xRRGGBB (the xterm palette's
// values for the indexed ones).
TerminalColour terminal_colour(std::uint32_t rgb, TerminalColours colours);

// Appends the SGR sequence that sets a foreground and a background (either
// may be left as it is: nullptr).
void append_colours(std::string& out, TerminalColours colours, const TerminalColour* fg,
                    const TerminalColour* bg);

class HalfBlocks {
 public:
  // utf8 false: a locale that shows no half blocks, so each cell is a space
  // in one colour, the mean of the two pixels.
  explicit HalfBlocks(TerminalColours colours, bool utf8 = true)
      : colours_(colours), rows_per_cell_(utf8 ? 2 : 1) {}

  // The cells of a terminal `columns` wide the picture fills. The next
  // paint draws every cell.
  void place(const ScreenRect& cells, int columns);
  // Appends what brings the cells up to date with the frame; nothing when
  // no cell looks different.
  void paint(const pc::FrameBuffer& frame, const pc::DacPalette& dac, std::string& out);
  // The cursor and colours were changed by someone else's bytes.
  void forget_terminal_state();

 private:
  struct Look {
    TerminalColour top = 0;
    TerminalColour bottom = 0;
    bool operator==(const Look&) const = default;
  };
  void mark(const ScreenRect& changed);
  void shrink_row(int y, int first, int end, const pc::FrameBuffer& frame);
  void paint_row(int row, int first, int end, std::string& out);
  void move_to(std::string& out, int x, int y);

  TerminalColours colours_;
  int rows_per_cell_;  // picture pixels a cell shows, one above the other
  ScreenRect box_;
  int columns_ = 0;
  bool redraw_ = true;
  FrameDamage damage_;
  KeptLookup lookup_;
  // Per picture column (row), the frame's columns (rows) it covers: [begin, end).
  std::vector<int> column_begin_, column_end_, row_begin_, row_end_;
  std::vector<TerminalColour> pixels_;  // box_.w x rows_per_cell_ box_.h, in the terminal's colours
  std::vector<Look> shown_;
  std::vector<bool> known_;  // whether shown_ holds what the cell shows
  // Per cell row, the columns to look at again: [first, end).
  std::vector<int> dirty_first_;
  std::vector<int> dirty_end_;
  // What the terminal is at: the cursor (unknown: -1) and the colours set.
  int cursor_x_ = -1;
  int cursor_y_ = -1;
  bool have_fg_ = false;
  bool have_bg_ = false;
  TerminalColour fg_ = 0;
  TerminalColour bg_ = 0;
};

}  // namespace hosts
