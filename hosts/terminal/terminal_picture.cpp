#include "hosts/terminal/terminal_picture.hpp"

#include <chafa.h>

#include <algorithm>
#include <bit>
#include <thread>
#include <vector>

#include "pc/video.hpp"

namespace hosts {
namespace {

// Sequences chafa has no name for, the same on every terminal that has them.
constexpr std::string_view alternate_screen_on = "\x1b[?1049h";
constexpr std::string_view alternate_screen_off = "\x1b[?1049l";
// Every pointer motion, reported as SGR sequences.
constexpr std::string_view mouse_reports_on = "\x1b[?1003h\x1b[?1006h";
constexpr std::string_view mouse_reports_off = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";
// Deletes every kitty image with its data, so that images do not pile up.
constexpr std::string_view kitty_delete_images = "\x1b_Ga=d,d=A\x1b\\";

// How hard chafa looks for the best symbol of a cell (0..1). With half
// blocks alone there is little to choose from.
constexpr float work_factor = 0.1f;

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

ChafaCanvasMode canvas_mode(TerminalColours colours) {
  switch (colours) {
    case TerminalColours::true_colour:
      return CHAFA_CANVAS_MODE_TRUECOLOR;
    case TerminalColours::indexed_256:
      // The first 16 colours are the user's to change; the other 240 are fixed.
      return CHAFA_CANVAS_MODE_INDEXED_240;
    case TerminalColours::indexed_16:
      return CHAFA_CANVAS_MODE_INDEXED_16;
    case TerminalColours::indexed_8:
      return CHAFA_CANVAS_MODE_INDEXED_8;
  }
  return CHAFA_CANVAS_MODE_TRUECOLOR;
}

ChafaPixelMode pixel_mode(TerminalPixels pixels) {
  switch (pixels) {
    case TerminalPixels::symbols:
      return CHAFA_PIXEL_MODE_SYMBOLS;
    case TerminalPixels::sixels:
      return CHAFA_PIXEL_MODE_SIXELS;
    case TerminalPixels::kitty:
      return CHAFA_PIXEL_MODE_KITTY;
  }
  return CHAFA_PIXEL_MODE_SYMBOLS;
}

// A cell as shown: its symbol and colours (packed RGB or a palette index).
// A cell of one colour is a space in the background colour; its foreground
// does not matter (unset).
struct Cell {
  gunichar symbol = 0;
  gint fg = -1;
  gint bg = -1;
  bool operator==(const Cell&) const = default;
};
constexpr gint unset = -1;

}  // namespace

std::optional<TerminalPixels> terminal_pixels_from_name(std::string_view name) {
  if (name == "symbols") return TerminalPixels::symbols;
  if (name == "sixels") return TerminalPixels::sixels;
  if (name == "kitty") return TerminalPixels::kitty;
  return std::nullopt;
}

TerminalGraphics detect_terminal_graphics(const char* const* environment,
                                          std::optional<TerminalPixels> forced) {
  ChafaTermDb* db = chafa_term_db_get_default();
  static const char* const empty[] = {nullptr};
  ChafaTermInfo* info =
      chafa_term_db_detect(db, const_cast<gchar**>(environment ? environment : empty));
  TerminalGraphics graphics;
  if (has(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT)) {
    graphics.colours = TerminalColours::true_colour;
  } else if (has(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_256)) {
    graphics.colours = TerminalColours::indexed_256;
  } else if (has(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_16)) {
    graphics.colours = TerminalColours::indexed_16;
  } else {
    graphics.colours = TerminalColours::indexed_8;
  }
  if (forced) {
    graphics.pixels = *forced;
  } else if (has(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1)) {
    graphics.pixels = TerminalPixels::kitty;
  } else if (has(info, CHAFA_TERM_SEQ_BEGIN_SIXELS)) {
    graphics.pixels = TerminalPixels::sixels;
  } else {
    graphics.pixels = TerminalPixels::symbols;
  }
  chafa_term_info_unref(info);
  return graphics;
}

ScreenRect picture_cells(int columns, int rows, int cell_width, int cell_height,
                         TerminalPixels pixels) {
  if (pixels != TerminalPixels::symbols) rows -= 1;
  if (columns <= 0 || rows <= 0) return {};
  if (cell_width <= 0 || cell_height <= 0) {
    cell_width = 1;
    cell_height = 2;
  }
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
  return {x, y, w, h};
}

struct TerminalPicture::State {
  TerminalGraphics graphics;
  ChafaTermInfo* info = nullptr;
  ChafaCanvas* canvas = nullptr;
  ScreenRect box;
  int columns = 0;
  bool cleared = false;                   // the screen was cleared since place
  std::vector<Cell> shown;                // symbols: what each cell of the box shows
  std::vector<std::uint32_t> last_frame;  // the frame shown
  // What the terminal is at: the cursor (unknown: -1) and the colours set.
  int cursor_x = -1;
  int cursor_y = -1;
  gint fg = unset;
  gint bg = unset;
  gchar seq[CHAFA_TERM_SEQ_LENGTH_MAX + 1];

  ~State() {
    if (canvas) chafa_canvas_unref(canvas);
    if (info) chafa_term_info_unref(info);
  }

  // Appends a sequence that an emit function wrote to seq.
  void add(std::string& out, const gchar* end) const {
    out.append(seq, static_cast<std::size_t>(end - seq));
  }

  void move_to(std::string& out, int x, int y) {
    if (y == cursor_y && x == cursor_x) return;
    if (y == cursor_y && x > cursor_x && cursor_x >= 0) {
      add(out, chafa_term_info_emit_cursor_right(info, seq, static_cast<guint>(x - cursor_x)));
    } else {
      add(out, chafa_term_info_emit_cursor_to_pos(info, seq, static_cast<guint>(x),
                                                  static_cast<guint>(y)));
    }
    cursor_x = x;
    cursor_y = y;
  }

  gchar* emit_fg(gint c) {
    switch (graphics.colours) {
      case TerminalColours::true_colour:
        return chafa_term_info_emit_set_color_fg_direct(info, seq, (c >> 16) & 0xFF,
                                                        (c >> 8) & 0xFF, c & 0xFF);
      case TerminalColours::indexed_256:
        return chafa_term_info_emit_set_color_fg_256(info, seq, static_cast<guint8>(c));
      case TerminalColours::indexed_16:
        return chafa_term_info_emit_set_color_fg_16(info, seq, static_cast<guint8>(c));
      case TerminalColours::indexed_8:
        return chafa_term_info_emit_set_color_fg_8(info, seq, static_cast<guint8>(c));
    }
    return seq;
  }

  gchar* emit_bg(gint c) {
    switch (graphics.colours) {
      case TerminalColours::true_colour:
        return chafa_term_info_emit_set_color_bg_direct(info, seq, (c >> 16) & 0xFF,
                                                        (c >> 8) & 0xFF, c & 0xFF);
      case TerminalColours::indexed_256:
        return chafa_term_info_emit_set_color_bg_256(info, seq, static_cast<guint8>(c));
      case TerminalColours::indexed_16:
        return chafa_term_info_emit_set_color_bg_16(info, seq, static_cast<guint8>(c));
      case TerminalColours::indexed_8:
        return chafa_term_info_emit_set_color_bg_8(info, seq, static_cast<guint8>(c));
    }
    return seq;
  }

  gchar* emit_fgbg(gint f, gint b) {
    switch (graphics.colours) {
      case TerminalColours::true_colour:
        return chafa_term_info_emit_set_color_fgbg_direct(
            info, seq, (f >> 16) & 0xFF, (f >> 8) & 0xFF, f & 0xFF, (b >> 16) & 0xFF,
            (b >> 8) & 0xFF, b & 0xFF);
      case TerminalColours::indexed_256:
        return chafa_term_info_emit_set_color_fgbg_256(info, seq, static_cast<guint8>(f),
                                                       static_cast<guint8>(b));
      case TerminalColours::indexed_16:
        return chafa_term_info_emit_set_color_fgbg_16(info, seq, static_cast<guint8>(f),
                                                      static_cast<guint8>(b));
      case TerminalColours::indexed_8:
        return chafa_term_info_emit_set_color_fgbg_8(info, seq, static_cast<guint8>(f),
                                                     static_cast<guint8>(b));
    }
    return seq;
  }

  void set_colours(std::string& out, const Cell& cell) {
    const bool need_fg = cell.fg != unset && cell.fg != fg;
    const bool need_bg = cell.bg != bg;
    if (need_fg && need_bg) {
      add(out, emit_fgbg(cell.fg, cell.bg));
    } else if (need_fg) {
      add(out, emit_fg(cell.fg));
    } else if (need_bg) {
      add(out, emit_bg(cell.bg));
    }
    if (need_fg) fg = cell.fg;
    bg = cell.bg;
  }

  Cell cell_at(int x, int y) const {
    Cell cell;
    cell.symbol = chafa_canvas_get_char_at(canvas, x, y);
    chafa_canvas_get_raw_colors_at(canvas, x, y, &cell.fg, &cell.bg);
    if (cell.symbol == ' ' || cell.fg == cell.bg) {
      cell.symbol = ' ';
      cell.fg = unset;
    }
    return cell;
  }

  void paint_cells(std::string& out) {
    for (int y = 0; y < box.h; ++y) {
      for (int x = 0; x < box.w; ++x) {
        const Cell cell = cell_at(x, y);
        Cell& was = shown[static_cast<std::size_t>(y * box.w + x)];
        if (cell == was) continue;
        move_to(out, box.x + x, box.y + y);
        set_colours(out, cell);
        gchar utf8[8];
        out.append(utf8, static_cast<std::size_t>(g_unichar_to_utf8(cell.symbol, utf8)));
        was = cell;
        // Without line wrap the cursor stays on the last column.
        cursor_x = box.x + x + 1 < columns ? box.x + x + 1 : -1;
      }
    }
  }

  void paint_image(std::string& out) {
    move_to(out, box.x, box.y);
    if (graphics.pixels == TerminalPixels::kitty) out.append(kitty_delete_images);
    GString* text = chafa_canvas_print(canvas, info);
    out.append(text->str, text->len);
    g_string_free(text, TRUE);
    cursor_x = -1;  // where an image leaves the cursor differs between terminals
    cursor_y = -1;
  }
};

TerminalPicture::TerminalPicture(const TerminalGraphics& graphics, const char* const* environment)
    : state_(std::make_unique<State>()) {
  // A few of chafa's workers: more give a picture this small nothing.
  chafa_set_n_threads(static_cast<gint>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u)));
  state_->graphics = graphics;
  state_->info = detect_term_info(environment);
}

TerminalPicture::~TerminalPicture() = default;

void TerminalPicture::place(const ScreenRect& cells, int columns, int cell_width, int cell_height) {
  State& s = *state_;
  if (s.canvas) chafa_canvas_unref(s.canvas);
  s.canvas = nullptr;
  s.box = cells;
  s.columns = columns;
  s.cleared = false;
  s.shown.assign(static_cast<std::size_t>(std::max(0, cells.w * cells.h)), Cell{});
  s.last_frame.clear();
  if (cells.w <= 0 || cells.h <= 0) return;

  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_geometry(config, cells.w, cells.h);
  chafa_canvas_config_set_canvas_mode(config, canvas_mode(s.graphics.colours));
  chafa_canvas_config_set_pixel_mode(config, pixel_mode(s.graphics.pixels));
  chafa_canvas_config_set_work_factor(config, work_factor);
  if (s.graphics.pixels != TerminalPixels::symbols) {
    const bool known = cell_width > 0 && cell_height > 0;
    chafa_canvas_config_set_cell_geometry(config, known ? cell_width : default_cell_width,
                                          known ? cell_height : default_cell_height);
  }
  ChafaSymbolMap* symbols = chafa_symbol_map_new();
  chafa_symbol_map_add_by_tags(
      symbols, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_VHALF | CHAFA_SYMBOL_TAG_SPACE));
  chafa_canvas_config_set_symbol_map(config, symbols);
  s.canvas = chafa_canvas_new(config);
  chafa_symbol_map_unref(symbols);
  chafa_canvas_config_unref(config);
}

void TerminalPicture::paint(std::span<const std::uint32_t> argb, std::string& out) {
  State& s = *state_;
  if (!s.canvas || argb.size() < pc::frame_buffer_size) return;
  if (!s.cleared) {
    s.add(out, chafa_term_info_emit_reset_attributes(s.info, s.seq));
    s.add(out, chafa_term_info_emit_clear(s.info, s.seq));
    s.cursor_x = s.cursor_y = -1;
    s.fg = s.bg = unset;
    s.cleared = true;
  }
  argb = argb.first(pc::frame_buffer_size);
  // 0xAARRGGBB words are B, G, R, A in memory on a little-endian machine.
  const ChafaPixelType type = std::endian::native == std::endian::little
                                  ? CHAFA_PIXEL_BGRA8_UNASSOCIATED
                                  : CHAFA_PIXEL_ARGB8_UNASSOCIATED;
  // A frame like the last one has nothing to send (and costs chafa nothing).
  if (std::equal(argb.begin(), argb.end(), s.last_frame.begin(), s.last_frame.end())) return;
  s.last_frame.assign(argb.begin(), argb.end());
  chafa_canvas_draw_all_pixels(s.canvas, type, reinterpret_cast<const guint8*>(argb.data()),
                               pc::screen_width, pc::screen_height, pc::screen_width * 4);
  if (s.graphics.pixels == TerminalPixels::symbols) {
    s.paint_cells(out);
  } else {
    s.paint_image(out);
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
  if (s.graphics.pixels == TerminalPixels::kitty) out.append(kitty_delete_images);
  s.add(out, chafa_term_info_emit_enable_wrap(s.info, s.seq));
  s.add(out, chafa_term_info_emit_enable_cursor(s.info, s.seq));
  out.append(alternate_screen_off);
  return out;
}

}  // namespace hosts
