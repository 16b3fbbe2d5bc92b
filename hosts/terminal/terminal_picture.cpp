#include "mode13/hosts/terminal/terminal_picture.hpp"

#include <chafa.h>

#include <algorithm>
#include <vector>

#include "mode13/hosts/shared/present.hpp"
#include "mode13/hosts/terminal/half_blocks.hpp"
#include "mode13/hosts/terminal/kitty_image.hpp"
#include "mode13/hosts/terminal/sixel_image.hpp"
#include "mode13/pc/video.hpp"

namespace hosts {
namespace {

// Sequences chafa has no name for, the same on every terminal that has them.
constexpr std::string_view alternate_screen_on = "\x1b[?1049h";
constexpr std::string_view alternate_screen_off = "\x1b[?1049l";
// Every pointer motion, reported as SGR sequences.
constexpr std::string_view mouse_reports_on = "\x1b[?1003h\x1b[?1006h";
constexpr std::string_view mouse_reports_off = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";

// The most cells written as black spaces around the picture, a screen of
// 1000 x 500 (half a megabyte a clear).
constexpr long max_blanked_cells = 500'000;

// Cells of an unknown size, in chafa's units, for pixel graphics.
constexpr int default_cell_width = 10;
constexpr int default_cell_height = 20;

ChafaTermInfo* detect_term_info(const char* const* environment) {
  ChafaTermDb* db = chafa_term_db_get_default();
  static const char* const empty[] = {nullptr};
  ChafaTermInfo* info =
      chafa_term_db_detect(db, const_cast<gchar**>(environment ? environment : empty));
  // Whatever the terminal's entry lacks, the common sequences fill in.
  ChafaTermInfo* fallback = chafa_term_db_get_fallback_info(db);
  chafa_term_info_supplement(info, fallback);
  chafa_term_info_unref(fallback);
  return info;
}

bool has(const ChafaTermInfo* info, ChafaTermSeq seq) {
  return chafa_term_info_have_seq(info, seq) != 0;
}

}  // namespace

TerminalGraphics detect_terminal_graphics(const char* const* environment,
                                          std::optional<TerminalPixels> forced,
                                          std::optional<TerminalColours> forced_colours) {
  ChafaTermDb* db = chafa_term_db_get_default();
  static const char* const empty[] = {nullptr};
  ChafaTermInfo* info =
      chafa_term_db_detect(db, const_cast<gchar**>(environment ? environment : empty));
  TerminalGraphics graphics;
  TerminalColours known = TerminalColours::indexed_8;
  if (has(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT)) {
    known = TerminalColours::true_colour;
  } else if (has(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_256)) {
    known = TerminalColours::indexed_256;
  } else if (has(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_16)) {
    known = TerminalColours::indexed_16;
  }
  graphics.colours = forced_colours ? *forced_colours
                                    : colours_from_clues(gather_colour_clues(environment), known);
  if (forced) {
    graphics.pixels = *forced;
  } else if (has(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1)) {
    graphics.pixels = TerminalPixels::kitty;
  } else if (has(info, CHAFA_TERM_SEQ_BEGIN_SIXELS)) {
    graphics.pixels = TerminalPixels::sixels;
  } else {
    graphics.pixels = TerminalPixels::symbols;
  }
  // xterm says it is xterm in its children's environment, whatever TERM is.
  if (graphics.pixels == TerminalPixels::sixels &&
      environment_value(environment, "XTERM_VERSION")) {
    graphics.max_image_side = xterm_max_graphic_side;
  }
  chafa_term_info_unref(info);
  return graphics;
}

ScreenRect picture_cells(int columns, int rows, int cell_width, int cell_height,
                         TerminalPixels pixels, int max_image_side) {
  if (pixels != TerminalPixels::symbols) rows -= 1;
  if (columns <= 0 || rows <= 0) return {};
  int most_columns = max_picture_columns;
  int most_rows = max_picture_rows;
  if (cell_width <= 0 || cell_height <= 0) {
    cell_width = 1;
    cell_height = 2;
  } else if (pixels != TerminalPixels::symbols && max_image_side > 0) {
    most_columns = std::clamp(max_image_side / cell_width, 1, most_columns);
    most_rows = std::clamp(max_image_side / cell_height, 1, most_rows);
  }
  // A terminal larger than the picture may be shows it in the middle.
  const int left = std::max(columns - most_columns, 0) / 2;
  const int top = std::max(rows - most_rows, 0) / 2;
  columns = std::min(columns, most_columns);
  rows = std::min(rows, most_rows);
  const ScreenRect box = letterbox(columns * cell_width, rows * cell_height, false);
  // The box in whole cells, rounded to the nearest edges, never empty.
  const auto to_cells = [](int start, int length, int cell, int limit) {
    int first = (start + cell / 2) / cell;
    int last = (start + length + cell / 2) / cell;
    first = std::clamp(first, 0, limit - 1);
    last = std::clamp(last, first + 1, limit);
    return std::pair{first, last - first};
  };
  const auto [x, w] = to_cells(box.x, box.w, cell_width, columns);
  const auto [y, h] = to_cells(box.y, box.h, cell_height, rows);
  return {left + x, top + y, w, h};
}

struct TerminalPicture::State {
  TerminalGraphics graphics;
  ChafaTermInfo* info = nullptr;
  SixelImage sixels;
  HalfBlocks half_blocks{TerminalColours::true_colour};
  KittyImage kitty;
  ScreenRect box;
  int columns = 0;
  int rows = 0;
  bool cleared = false;  // the screen was cleared since place
  gchar seq[CHAFA_TERM_SEQ_LENGTH_MAX + 1];

  ~State() {
    if (info) chafa_term_info_unref(info);
  }

  // Appends a sequence that an emit function wrote to seq.
  void add(std::string& out, const gchar* end) const {
    out.append(seq, static_cast<std::size_t>(end - seq));
  }

  void move_to(std::string& out, int x, int y) {
    add(out, chafa_term_info_emit_cursor_to_pos(info, seq, static_cast<guint>(x),
                                                static_cast<guint>(y)));
  }

  // The whole screen black, not the terminal's own background: spaces
  // written in black, as erasing takes a terminal's default colour where it
  // does not erase in the colour set.
  void clear_to_black(std::string& out) {
    add(out, chafa_term_info_emit_reset_attributes(info, seq));
    const TerminalColour black = terminal_colour(0, graphics.colours);
    append_colours(out, graphics.colours, nullptr, &black);
    add(out, chafa_term_info_emit_clear(info, seq));
    // On a screen this large the erase alone has to do: black where it
    // erases in the colour set, as most terminals do.
    if (static_cast<long>(columns) * rows > max_blanked_cells) return;
    const std::string blank_row(static_cast<std::size_t>(std::max(columns, 0)), ' ');
    for (int y = 0; y < rows; ++y) {
      const bool beside = y >= box.y && y < box.y + box.h;
      if (!beside) {
        move_to(out, 0, y);
        out.append(blank_row);
        continue;
      }
      if (box.x > 0) {
        move_to(out, 0, y);
        out.append(blank_row, 0, static_cast<std::size_t>(box.x));
      }
      if (box.x + box.w < columns) {
        move_to(out, box.x + box.w, y);
        out.append(blank_row, 0, static_cast<std::size_t>(columns - box.x - box.w));
      }
    }
  }
};

TerminalPicture::TerminalPicture(const TerminalGraphics& graphics, const char* const* environment)
    : state_(std::make_unique<State>()) {
  state_->graphics = graphics;
  state_->info = detect_term_info(environment);
  state_->half_blocks = HalfBlocks(graphics.colours, graphics.utf8);
}

TerminalPicture::~TerminalPicture() = default;

void TerminalPicture::place(const ScreenRect& cells, int columns, int rows, int cell_width,
                            int cell_height) {
  State& s = *state_;
  s.box = cells.w > 0 && cells.h > 0 ? cells : ScreenRect{};
  s.columns = columns;
  s.rows = rows;
  s.cleared = false;
  const bool known = cell_width > 0 && cell_height > 0;
  switch (s.graphics.pixels) {
    case TerminalPixels::symbols:
      s.half_blocks.place(s.box, columns);
      return;
    case TerminalPixels::kitty:
      s.kitty.place(s.box, known ? cell_width : default_cell_width,
                    known ? cell_height : default_cell_height);
      return;
    case TerminalPixels::sixels:
      s.sixels.place(s.box, known ? cell_width : default_cell_width,
                     known ? cell_height : default_cell_height);
      return;
  }
}

void TerminalPicture::paint(const pc::FrameBuffer& frame, const pc::DacPalette& dac,
                            std::string& out) {
  State& s = *state_;
  if (s.box.w <= 0) return;
  if (!s.cleared) {
    s.clear_to_black(out);
    s.half_blocks.forget_terminal_state();
    s.cleared = true;
  }
  switch (s.graphics.pixels) {
    case TerminalPixels::symbols:
      s.half_blocks.paint(frame, dac, out);
      break;
    case TerminalPixels::kitty:
    case TerminalPixels::sixels: {
      // The image goes where the cursor is; without an image, no move.
      const std::size_t before = out.size();
      s.move_to(out, s.box.x, s.box.y);
      const std::size_t moved = out.size();
      if (s.graphics.pixels == TerminalPixels::kitty) {
        s.kitty.paint(frame, dac, out);
      } else {
        s.sixels.paint(frame, dac, out);
      }
      if (out.size() == moved) out.resize(before);
      break;
    }
  }
}
std::string TerminalPicture::start_sequence() const {
  State& s = *state_;
  std::string out(alternate_screen_on);
  s.add(out, chafa_term_info_emit_disable_cursor(s.info, s.seq));
  s.add(out, chafa_term_info_emit_disable_wrap(s.info, s.seq));
  out.append(mouse_reports_on);
  return out;
}

std::string TerminalPicture::restore_sequence() const {
  State& s = *state_;
  std::string out;
  s.add(out, chafa_term_info_emit_reset_attributes(s.info, s.seq));
  out.append(mouse_reports_off);
  if (s.graphics.pixels == TerminalPixels::kitty) out.append(KittyImage::delete_images());
  s.add(out, chafa_term_info_emit_enable_wrap(s.info, s.seq));
  s.add(out, chafa_term_info_emit_enable_cursor(s.info, s.seq));
  out.append(alternate_screen_off);
  return out;
}

}  // namespace hosts
