/*
 * Draws the 320 x 200 frame as text, stacking two picture pixels in a character cell through the
 * foreground and background colours of half-block characters. place() sizes the tables for a box
 * of cells; paint() then turns frame damage into a range of dirty columns per cell row, averages
 * the frame pixels behind it, reduces them to the terminal's colours and appends escape sequences
 * to a string. The cells last sent, the cursor and the colours in force are remembered between
 * calls, so a cell that looks the same adds no output.
 */
#include "mode13/hosts/terminal/half_blocks.hpp"

#include <algorithm>
#include <array>
#include <charconv>

namespace hosts {
namespace {

constexpr std::string_view upper_half = "\u2580";
constexpr std::string_view lower_half = "\u2584";

struct Rgb {
  int r = 0;
  int g = 0;
  int b = 0;
};

Rgb rgb_of(std::uint32_t c) {
  return {static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF),
          static_cast<int>(c & 0xFF)};
}

// Squared, as comparing needs no root; at most 3 * 255 * 255 = 195075, well inside an int.
int distance(const Rgb& a, const Rgb& b) {
  const int dr = a.r - b.r;
  const int dg = a.g - b.g;
  const int db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

// The levels of xterm's 6 x 6 x 6 colour cube (colours 16..231).
constexpr std::array<int, 6> cube_levels{0, 95, 135, 175, 215, 255};

// The thresholds lie midway between cube levels: 48 is nearer to 95 than to 0, and 115 is where 95
// gives way to 135. From 135 up the levels are 40 apart, so one division does: 160 gives 125 / 40
// = 3, level 175.
int nearest_cube_level(int v) {
  if (v < 48) return 0;
  if (v < 115) return 1;
  return std::min(5, (v - 35) / 40);
}

// Finds the best cube colour and the best grey, then keeps the closer. For 0x808080 the cube
// offers 135 per channel, distance 147, while grey step 12 is exactly 128, so the result is 244.
TerminalColour nearest_of_256(std::uint32_t c) {
  const Rgb rgb = rgb_of(c);
  const int r = nearest_cube_level(rgb.r);
  const int g = nearest_cube_level(rgb.g);
  const int b = nearest_cube_level(rgb.b);
  const Rgb cube{cube_levels[static_cast<std::size_t>(r)], cube_levels[static_cast<std::size_t>(g)],
                 cube_levels[static_cast<std::size_t>(b)]};
  // The grey ramp 232..255: 8, 18, ..., 238.
  const int mean = (rgb.r + rgb.g + rgb.b) / 3;
  // Rounds to the nearest grey: a mean of 12 gives step 0 (level 8), 13 gives step 1 (level 18).
  // The clamp keeps near-white means, such as 255 with its step of 25, on the ramp.
  const int step = std::clamp((mean - 3) / 10, 0, 23);
  const int level = 8 + 10 * step;
  const Rgb grey{level, level, level};
  // On a tie the cube colour wins.
  if (distance(rgb, grey) < distance(rgb, cube)) return static_cast<TerminalColour>(232 + step);
  return static_cast<TerminalColour>(16 + 36 * r + 6 * g + b);
}

// xterm's default first 16 colours.
constexpr std::array<Rgb, 16> basic_colours{{{0, 0, 0},
                                             {205, 0, 0},
                                             {0, 205, 0},
                                             {205, 205, 0},
                                             {0, 0, 238},
                                             {205, 0, 205},
                                             {0, 205, 205},
                                             {229, 229, 229},
                                             {127, 127, 127},
                                             {255, 0, 0},
                                             {0, 255, 0},
                                             {255, 255, 0},
                                             {92, 92, 255},
                                             {255, 0, 255},
                                             {0, 255, 255},
                                             {255, 255, 255}}};

// The strict comparison leaves a tie with the lower index. count must not exceed 16, the size of
// basic_colours.
TerminalColour nearest_basic(const Rgb& rgb, std::size_t count) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < count; ++i) {
    if (distance(rgb, basic_colours[i]) < distance(rgb, basic_colours[best])) best = i;
  }
  return static_cast<TerminalColour>(best);
}

// The nearest of the first `count` colours for each 15-bit colour, made once.
template <std::size_t count>
const std::array<std::uint8_t, 32768>& basic_table() {
  // Built on the first call for a given count, so the 8-colour and 16-colour tables are separate
  // and later lookups cost one index.
  static const auto table = [] {
    std::array<std::uint8_t, 32768> t{};
    for (std::size_t i = 0; i < t.size(); ++i) {
      const auto five = [&](std::size_t shift) {
        const int v = static_cast<int>((i >> shift) & 31);
        // Widens 5 bits to 8 by repeating the top bits, so that 31 becomes 255 rather than 248 and
        // white stays white.
        return (v << 3) | (v >> 2);
      };
      t[i] = static_cast<std::uint8_t>(nearest_basic({five(10), five(5), five(0)}, count));
    }
    return t;
  }();
  return table;
}

// Keeps the top five bits of each channel, red highest, matching the shifts 10, 5 and 0 that
// basic_table() unpacks: 0xFF8000 becomes 0x7E00.
std::size_t fifteen_bits(std::uint32_t c) {
  return ((c >> 9) & 0x7C00) | ((c >> 6) & 0x03E0) | ((c >> 3) & 0x001F);
}

void append_number(std::string& out, std::uint32_t n) {
  // Room for the ten digits of the largest 32-bit value; to_chars adds no terminator, hence the
  // append up to its end pointer.
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(digits, end);
}

void append_colour(std::string& out, TerminalColours colours, TerminalColour c, bool background) {
  switch (colours) {
    case TerminalColours::true_colour:
      out.append(background ? "48;2;" : "38;2;");
      append_number(out, (c >> 16) & 0xFF);
      out.push_back(';');
      append_number(out, (c >> 8) & 0xFF);
      out.push_back(';');
      append_number(out, c & 0xFF);
      return;
    case TerminalColours::indexed_256:
      out.append(background ? "48;5;" : "38;5;");
      append_number(out, c);
      return;
    case TerminalColours::indexed_16:
    case TerminalColours::indexed_8:
      // 30..37 and 40..47, the bright ones 90..97 and 100..107.
      append_number(out, (c < 8 ? 30 + c : 82 + c) + (background ? 10 : 0));
      return;
  }
}

}  // namespace

// The result is packed RGB in true colour and a palette index otherwise, so values may be compared
// only within one mode. Reducing before comparing lets shades the terminal would show alike count
// as equal.
TerminalColour terminal_colour(std::uint32_t rgb, TerminalColours colours) {
  switch (colours) {
    case TerminalColours::true_colour:
      return rgb & 0xFFFFFF;
    case TerminalColours::indexed_256:
      return nearest_of_256(rgb);
    case TerminalColours::indexed_16:
      return basic_table<16>()[fifteen_bits(rgb)];
    case TerminalColours::indexed_8:
      return basic_table<8>()[fifteen_bits(rgb)];
  }
  return 0;
}

void append_colours(std::string& out, TerminalColours colours, const TerminalColour* fg,
                    const TerminalColour* bg) {
  // Without this the sequence would be an empty ESC[m, which resets all attributes.
  if (!fg && !bg) return;
  out.append("\x1b[");
  if (fg) append_colour(out, colours, *fg, false);
  if (fg && bg) out.push_back(';');
  if (bg) append_colour(out, colours, *bg, true);
  out.push_back('m');
}

namespace {

// Splits `source` frame pixels among `count` picture pixels: each gets at
// least one.
void split(int count, int source, std::vector<int>& begin, std::vector<int>& end) {
  // Both tables come out in ascending order, which the binary searches in covering() rely on. With
  // 80 columns for 320 pixels each gets four; with 400, neighbours share a pixel, as max() keeps
  // every range from being empty.
  begin.resize(static_cast<std::size_t>(count));
  end.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const int b = std::min(i * source / count, source - 1);
    begin[static_cast<std::size_t>(i)] = b;
    end[static_cast<std::size_t>(i)] = std::max(b + 1, (i + 1) * source / count);
  }
}

// The picture pixels [first, last) whose frame pixels meet [from, to).
std::pair<int, int> covering(const std::vector<int>& begin, const std::vector<int>& end, int from,
                             int to) {
  // The first range ending after from, up to the first one beginning at or after to. With four
  // frame pixels per column, [10, 13) gives columns [2, 4), which cover frame pixels 8 to 15.
  const auto first = std::upper_bound(end.begin(), end.end(), from) - end.begin();
  const auto last = std::lower_bound(begin.begin(), begin.end(), to) - begin.begin();
  return {static_cast<int>(first), static_cast<int>(last)};
}

}  // namespace

// Starts afresh for a new box: no cell counts as known, and the next paint() redraws them all. A
// dirty range with first at the width and end at 0 is empty, and min and max in mark() can widen
// it directly.
void HalfBlocks::place(const ScreenRect& cells, int columns) {
  box_ = cells.w > 0 && cells.h > 0 ? cells : ScreenRect{};
  columns_ = columns;
  redraw_ = true;
  const auto count = static_cast<std::size_t>(box_.w) * static_cast<std::size_t>(box_.h);
  pixels_.assign(count * static_cast<std::size_t>(rows_per_cell_), 0);
  shown_.assign(count, Look{});
  known_.assign(count, false);
  dirty_first_.assign(static_cast<std::size_t>(box_.h), box_.w);
  dirty_end_.assign(static_cast<std::size_t>(box_.h), 0);
  split(box_.w, pc::screen_width, column_begin_, column_end_);
  split(box_.h * rows_per_cell_, pc::screen_height, row_begin_, row_end_);
  forget_terminal_state();
}

void HalfBlocks::forget_terminal_state() {
  // -1 matches no real position, so the next move_to() sends an absolute one, and the next colours
  // are sent in full. The record of shown cells stays, so this alone repaints nothing.
  cursor_x_ = cursor_y_ = -1;
  have_fg_ = have_bg_ = false;
}

void HalfBlocks::mark(const ScreenRect& changed) {
  const auto [first_x, end_x] =
      covering(column_begin_, column_end_, changed.x, changed.x + changed.w);
  const auto [first_y, end_y] = covering(row_begin_, row_end_, changed.y, changed.y + changed.h);
  if (first_x >= end_x) return;
  // Rounded up, so that a cell touched in just one half is included: with two picture rows per
  // cell, picture rows 3 and 4 mark cell rows 1 and 2.
  const int last_row = (end_y + rows_per_cell_ - 1) / rows_per_cell_;
  for (int row = first_y / rows_per_cell_; row < last_row && row < box_.h; ++row) {
    auto& first = dirty_first_[static_cast<std::size_t>(row)];
    auto& end = dirty_end_[static_cast<std::size_t>(row)];
    first = std::min(first, first_x);
    end = std::max(end, end_x);
  }
}

// Averages the block of frame pixels behind each picture pixel. Colour indices cannot be averaged,
// so they go through the lookup first and the mean is reduced to the terminal's colours last.
void HalfBlocks::shrink_row(int y, int first, int end, const pc::FrameBuffer& frame) {
  const ColourLookup& lookup = lookup_.lookup();
  const int top = row_begin_[static_cast<std::size_t>(y)];
  const int bottom = row_end_[static_cast<std::size_t>(y)];
  TerminalColour* out =
      pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(box_.w);
  for (int x = first; x < end; ++x) {
    const int left = column_begin_[static_cast<std::size_t>(x)];
    const int right = column_end_[static_cast<std::size_t>(x)];
    std::uint32_t r = 0;
    std::uint32_t g = 0;
    std::uint32_t b = 0;
    for (int sy = top; sy < bottom; ++sy) {
      const std::uint8_t* row = frame.data() + static_cast<std::size_t>(sy) * pc::screen_width;
      for (int sx = left; sx < right; ++sx) {
        const std::uint32_t c = lookup[row[sx]];
        r += (c >> 16) & 0xFF;
        g += (c >> 8) & 0xFF;
        b += c & 0xFF;
      }
    }
    // Never zero, as split() gives each picture pixel at least one row and one column. Adding n /
    // 2 rounds: a sum of 510 over 4 pixels gives 128, not 127.
    const auto n = static_cast<std::uint32_t>((bottom - top) * (right - left));
    const std::uint32_t mean = ((r + n / 2) / n) << 16 | ((g + n / 2) / n) << 8 | (b + n / 2) / n;
    out[x] = terminal_colour(mean, colours_);
  }
}

void HalfBlocks::paint(const pc::FrameBuffer& frame, const pc::DacPalette& dac, std::string& out) {
  if (box_.w <= 0) return;
  // A palette change can recolour pixels whose indices stay the same, which comparing frames would
  // miss. The lookup must also be current before shrink_row() reads it.
  if (lookup_.update(dac)) damage_.reset();
  if (redraw_) {
    damage_.reset();
    // Otherwise paint_row() would skip cells whose colours match what was shown before.
    std::fill(known_.begin(), known_.end(), false);
    redraw_ = false;
  }
  for (const ScreenRect& r : damage_.update(frame)) mark(r);
  for (int row = 0; row < box_.h; ++row) {
    auto& first = dirty_first_[static_cast<std::size_t>(row)];
    auto& end = dirty_end_[static_cast<std::size_t>(row)];
    if (first >= end) continue;
    for (int half = 0; half < rows_per_cell_; ++half) {
      shrink_row(row * rows_per_cell_ + half, first, end, frame);
    }
    paint_row(row, first, end, out);
    // Back to the empty range, so the next frame starts with this row unmarked.
    first = box_.w;
    end = 0;
  }
}

void HalfBlocks::paint_row(int row, int first, int end, std::string& out) {
  const auto width = static_cast<std::size_t>(box_.w);
  const auto per_cell = static_cast<std::size_t>(rows_per_cell_);
  const TerminalColour* top = pixels_.data() + static_cast<std::size_t>(row) * per_cell * width;
  const TerminalColour* bottom = top + (per_cell - 1) * width;
  for (int x = first; x < end; ++x) {
    const Look look{top[x], bottom[x]};
    const std::size_t at = static_cast<std::size_t>(row) * width + static_cast<std::size_t>(x);
    // The dirty range is one span per row and may include unchanged cells; these are skipped here,
    // and move_to() later jumps the gap.
    if (known_[at] && shown_[at] == look) continue;
    shown_[at] = look;
    known_[at] = true;
    move_to(out, box_.x + x, box_.y + row);
    std::string_view symbol = " ";
    TerminalColour fg = look.top;
    TerminalColour bg = look.bottom;
    // Three ways to draw the cell, picked to send few colour changes. After red over blue, a cell
    // of blue over red becomes a lower half with red still the foreground and blue the background,
    // needing no colour sequence at all.
    if (look.top == look.bottom) {
      // A space shows only its background.
      fg = fg_;
    } else if ((have_fg_ && fg_ == look.bottom) || (have_bg_ && bg_ == look.top)) {
      // The lower half in the colours already set, or half of them.
      symbol = lower_half;
      fg = look.bottom;
      bg = look.top;
    } else {
      symbol = upper_half;
    }
    const bool need_fg = !have_fg_ || fg != fg_;
    const bool need_bg = !have_bg_ || bg != bg_;
    const bool space = symbol == " ";
    // A space leaves the foreground unsent, so fg_ must not be updated for it either: it records
    // what the terminal really has.
    append_colours(out, colours_, need_fg && !space ? &fg : nullptr, need_bg ? &bg : nullptr);
    if (need_fg && !space) {
      fg_ = fg;
      have_fg_ = true;
    }
    bg_ = bg;
    have_bg_ = true;
    out.append(symbol);
    // Without line wrap the cursor stays on the last column.
    cursor_x_ = box_.x + x + 1 < columns_ ? box_.x + x + 1 : -1;
  }
}

// Uses the short relative move when the target is further right on the same row: from column 10 to
// 13 it sends ESC[3C, and for one step the count is left out, as 1 is the default.
void HalfBlocks::move_to(std::string& out, int x, int y) {
  if (y == cursor_y_ && x == cursor_x_) return;
  out.append("\x1b[");
  // After the last column cursor_x_ is -1 while cursor_y_ still holds the row, so the distance
  // would be meaningless without the check for a known column.
  if (y == cursor_y_ && cursor_x_ >= 0 && x > cursor_x_) {
    if (x - cursor_x_ > 1) append_number(out, static_cast<std::uint32_t>(x - cursor_x_));
    out.push_back('C');
  } else {
    // Absolute positions count from 1 and give the row first.
    append_number(out, static_cast<std::uint32_t>(y + 1));
    out.push_back(';');
    append_number(out, static_cast<std::uint32_t>(x + 1));
    out.push_back('H');
  }
  cursor_x_ = x;
  cursor_y_ = y;
}

}  // namespace hosts
