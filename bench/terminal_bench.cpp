// The terminal host's painting beside a minimal writer: each iteration paints
// the next of 70 frames of a program as the painter sees them at its default
// 35 pictures a second (every other frame of the program's 70), and the time
// is the CPU of that paint alone. The minimal writer, made here, is the least
// a half-block painter can do: each cell's two pixels sampled from the frame,
// 24-bit colours, only the cells that changed, their bytes in one string.
// Counters: bytes per painted frame, and the share of frames that painted.
// libchafa's sixels, as the host once drew them, go beside its own.
#include <benchmark/benchmark.h>
#include <chafa.h>

#include <bit>

#include <cstdint>
#include <string>
#include <vector>

#include "mode13/hosts/headless/headless_display.hpp"
#include "mode13/hosts/shared/present.hpp"
#include "mode13/hosts/terminal/terminal_picture.hpp"
#include "mode13/pc/clock.hpp"
#include "mode13/pc/console.hpp"
#include "mode13/pc/host/display.hpp"
#include "mode13/pc/host/machine.hpp"
#include "mode13/ringdemo/program.hpp"
#include "mode13/seascape/program.hpp"

namespace {

// An environment list in the usual form, ended by a null pointer. The host's painter and libchafa
// are both given this one, so they work for the same kind of terminal.
const char* const xterm[] = {"TERM=xterm-256color", nullptr};
constexpr int frames_kept = 70;

// A pixel is only an index into the palette, so each frame is kept with the palette that was in
// force when it was drawn.
struct Shown {
  pc::FrameBuffer frame;
  pc::DacPalette dac;
};

// Every other frame of the program's first two seconds after a warm-up.
const std::vector<Shown>& frames_of(const pc::Program& program) {
  // Kept for the life of the process: each program's frames are made once, and the painters are
  // all timed on the same pictures. A program that does not start leaves its vector empty, which
  // paint_frames() reports as an error.
  static std::vector<Shown> ringdemo_frames;
  static std::vector<Shown> seascape_frames;
  // The program is told by its address, and whatever is not ringdemo shares the seascape vector; a
  // third program would need a vector of its own.
  std::vector<Shown>& kept = &program == &ringdemo::program() ? ringdemo_frames : seascape_frames;
  if (!kept.empty()) return kept;
  pc::reset_machine();
  hosts::HeadlessDisplay display;
  pc::install_display(&display);
  pc::set_fixed_clock(1735134300);  // 2024-12-25 13:45:00
  if (program.start()) return kept;
  for (int warm = 0; warm < 100; ++warm) program.frame();
  // i runs from 0 to 139 and the even ones are kept, 0, 2 and so on to 138, which makes 70
  // pictures.
  for (int i = 0; i < frames_kept * 2; ++i) {
    program.frame();
    if (i % 2 == 0) kept.push_back({pc::video_memory(), pc::dac()});
  }
  // Swallows what finish() writes to standard error, so it does not land in the benchmark's
  // report; the empty sink set afterwards takes this one out again.
  pc::set_standard_error_sink([](std::string_view) { return true; });  // the credit line
  program.finish();
  pc::set_standard_error_sink({});
  pc::install_display(nullptr);
  return kept;
}

// The least a half-block painter does.
class MinimalWriter {
 public:
  // The box comes from picture_cells(), which also places the host's picture.
  MinimalWriter(int columns, int rows) : box_(hosts::picture_cells(columns, rows, 0, 0, {})) {
    // Each colour has 24 bits, so a real cell always has zeros in bits 24 to 31 and 56 to 63. All
    // ones therefore matches no cell, and the first paint writes every one of them.
    cells_.assign(static_cast<std::size_t>(box_.w * box_.h), ~0ull);
  }

  void paint(const Shown& shown, std::string& out) {
    const hosts::ColourLookup lookup = hosts::argb_lookup(shown.dac);
    const auto pixel = [&](int x, int y) {
      // Nearest-pixel sampling, rounded down: with a screen 320 pixels wide and a box of 80 cells,
      // x = 79 reads column 79 * 320 / 80 = 316. A cell holds two pixels one above the other,
      // hence twice the box's height in the next line.
      const int fx = x * pc::screen_width / box_.w;
      const int fy = y * pc::screen_height / (box_.h * 2);
      // The mask drops the alpha byte, which keeps each colour inside its half of the 64-bit cell
      // value.
      return lookup[shown.frame[static_cast<std::size_t>(fy * pc::screen_width + fx)]] & 0xFFFFFF;
    };
    for (int y = 0; y < box_.h; ++y) {
      for (int x = 0; x < box_.w; ++x) {
        const std::uint64_t top = pixel(x, y * 2);
        const std::uint64_t bottom = pixel(x, y * 2 + 1);
        std::uint64_t& cell = cells_[static_cast<std::size_t>(y * box_.w + x)];
        // Both halves are compared at once, so a change in either pixel rewrites the whole cell,
        // and an unchanged one adds no bytes.
        if (cell == (top << 32 | bottom)) continue;
        cell = top << 32 | bottom;
        // Terminal positions count from 1, the box and the loops from 0, hence the added ones. The
        // character is the upper half block: the foreground colour paints the top pixel and the
        // background the bottom one.
        out += "\x1b[" + std::to_string(box_.y + y + 1) + ";" + std::to_string(box_.x + x + 1) +
               "H\x1b[38;2;" + rgb(top) + ";48;2;" + rgb(bottom) + "m\u2580";
      }
    }
  }

 private:
  // Decimal red, green and blue as the 24-bit colour sequences take them: 0xFF8000 becomes
  // 255;128;0.
  static std::string rgb(std::uint64_t c) {
    return std::to_string((c >> 16) & 0xFF) + ";" + std::to_string((c >> 8) & 0xFF) + ";" +
           std::to_string(c & 0xFF);
  }

  hosts::ScreenRect box_;
  // What each cell last showed, row by row, the top colour in the high 32 bits and the bottom in
  // the low.
  std::vector<std::uint64_t> cells_;
};

// Sixels drawn by libchafa from the whole frame on one thread, at its work
// factor 0.1, only when the frame changed.
class ChafaSixels {
 public:
  ChafaSixels(const hosts::ScreenRect& box, int cell_width, int cell_height) {
    // This setting belongs to the library, not to one canvas, so it holds for the whole process.
    chafa_set_n_threads(1);
    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(config, box.w, box.h);
    chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
    chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SIXELS);
    chafa_canvas_config_set_work_factor(config, 0.1f);
    // The geometry above is in cells; with the cell size it gives the sixel picture its size in
    // pixels, so 80 cells of 10 make 800 across.
    chafa_canvas_config_set_cell_geometry(config, cell_width, cell_height);
    canvas_ = chafa_canvas_new(config);
    // The canvas keeps what it needs of the configuration, so the reference made here can be given
    // up.
    chafa_canvas_config_unref(config);
    ChafaTermDb* db = chafa_term_db_get_default();
    // The cast is there only because the C interface takes strings that are not const.
    info_ = chafa_term_db_detect(db, const_cast<gchar**>(xterm));
    ChafaTermInfo* fallback = chafa_term_db_get_fallback_info(db);
    // Fills in sequences that the detected terminal lacks with those of the fallback. They are
    // copied, so the fallback can be released straight after.
    chafa_term_info_supplement(info_, fallback);
    chafa_term_info_unref(fallback);
  }
  ~ChafaSixels() {
    chafa_canvas_unref(canvas_);
    chafa_term_info_unref(info_);
  }
  // The destructor releases two raw handles, so a copy would release them a second time.
  ChafaSixels(const ChafaSixels&) = delete;
  ChafaSixels& operator=(const ChafaSixels&) = delete;

  void paint(const Shown& shown, std::string& out) {
    // An empty result means nothing changed since the last frame given. The string then stays
    // empty, and paint_frames() counts the frame as not painted.
    if (argb_.update(shown.frame, shown.dac).empty()) return;
    // The pixels are 32-bit words with alpha in the top byte. On a little-endian machine such a
    // word lies in memory as blue, green, red, alpha, so the type named to libchafa must follow
    // the byte order.
    const ChafaPixelType type = std::endian::native == std::endian::little
                                    ? CHAFA_PIXEL_BGRA8_UNASSOCIATED
                                    : CHAFA_PIXEL_ARGB8_UNASSOCIATED;
    chafa_canvas_draw_all_pixels(canvas_, type,
                                 reinterpret_cast<const guint8*>(argb_.pixels().data()),
                                 pc::screen_width, pc::screen_height, pc::screen_width * 4);
    // The text belongs to the caller. It is copied by its length, and TRUE below frees the
    // characters along with the string object.
    GString* text = chafa_canvas_print(canvas_, info_);
    out.append(text->str, text->len);
    g_string_free(text, TRUE);
  }

 private:
  ChafaCanvas* canvas_ = nullptr;
  ChafaTermInfo* info_ = nullptr;
  hosts::ArgbFrame argb_;
};

template <typename Painter>
void paint_frames(benchmark::State& state, const std::vector<Shown>& frames, Painter& painter) {
  // A painter is any callable that appends the bytes for one frame to the string; output left
  // empty means that it had nothing to paint.
  if (frames.empty()) {
    state.SkipWithError("the program did not start");
    return;
  }
  std::string out;
  // Painted outside the timing, so the first timed frame is already a change from the one before.
  // Using the last frame makes that step, 69 to 0, the same as at each later wrap.
  painter(frames.back(), out);  // the whole picture first
  double bytes = 0;
  double painted = 0;
  std::size_t next = 0;
  for (auto _ : state) {
    // Painters append, so without this the byte counts would pile up from frame to frame.
    out.clear();
    painter(frames[next], out);
    next = (next + 1) % frames.size();
    bytes += static_cast<double>(out.size());
    if (!out.empty()) painted += 1;
    benchmark::DoNotOptimize(out.data());
  }
  // Averages over the frames that gave output, not over all: 70,000 bytes from 35 painted frames
  // of 70 are 2,000 here, and 0.5 in the next counter.
  state.counters["bytes/painted"] = benchmark::Counter(painted > 0 ? bytes / painted : 0);
  state.counters["painted"] = benchmark::Counter(painted / static_cast<double>(state.iterations()));
}

void BM_TerminalPaint(benchmark::State& state, const pc::Program& program,
                      hosts::TerminalGraphics graphics) {
  const int columns = static_cast<int>(state.range(0));
  const int rows = static_cast<int>(state.range(1));
  // Pixel graphics with cells of 10 x 20 pixels, as many terminals have.
  const bool pixels = graphics.pixels != hosts::TerminalPixels::symbols;
  const int cell_width = pixels ? 10 : 0;
  const int cell_height = pixels ? 20 : 0;
  const std::vector<Shown>& frames = frames_of(program);
  hosts::TerminalPicture picture(graphics, xterm);
  // Placed once before the timing, since the terminal's size stays the same for the whole run.
  picture.place(hosts::picture_cells(columns, rows, cell_width, cell_height, graphics.pixels),
                columns, rows, cell_width, cell_height);
  auto painter = [&](const Shown& shown, std::string& out) {
    picture.paint(shown.frame, shown.dac, out);
  };
  paint_frames(state, frames, painter);
}

void BM_MinimalWriter(benchmark::State& state, const pc::Program& program) {
  MinimalWriter writer(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  auto painter = [&](const Shown& shown, std::string& out) { writer.paint(shown, out); };
  paint_frames(state, frames_of(program), painter);
}

void BM_ChafaSixels(benchmark::State& state, const pc::Program& program) {
  const int columns = static_cast<int>(state.range(0));
  const int rows = static_cast<int>(state.range(1));
  // The same cell size as BM_TerminalPaint uses for pixel graphics, so both sixel painters fill
  // the same box.
  ChafaSixels sixels(hosts::picture_cells(columns, rows, 10, 20, hosts::TerminalPixels::sixels), 10,
                     20);
  auto painter = [&](const Shown& shown, std::string& out) { sixels.paint(shown, out); };
  paint_frames(state, frames_of(program), painter);
}

void terminal_sizes(benchmark::internal::Benchmark* b) {
  // Columns and rows, which the benchmarks read back as range(0) and range(1); each registration
  // below therefore runs three times.
  b->Args({80, 25})->Args({160, 50})->Args({200, 60})->Unit(benchmark::kMillisecond);
  // Counts the CPU of all the process's threads, so work that a painter hands to other threads is
  // charged to it too.
  b->MeasureProcessCPUTime();
}

using P = hosts::TerminalPixels;
using C = hosts::TerminalColours;
// The second argument names the case in the report, and what follows it is passed to the function
// after the state.
BENCHMARK_CAPTURE(BM_MinimalWriter, ringdemo, ringdemo::program())->Apply(terminal_sizes);
BENCHMARK_CAPTURE(BM_MinimalWriter, seascape, seascape::program())->Apply(terminal_sizes);
BENCHMARK_CAPTURE(BM_TerminalPaint, ringdemo_true_colour, ringdemo::program(),
                  hosts::TerminalGraphics{P::symbols, C::true_colour})
    ->Apply(terminal_sizes);
BENCHMARK_CAPTURE(BM_TerminalPaint, seascape_true_colour, seascape::program(),
                  hosts::TerminalGraphics{P::symbols, C::true_colour})
    ->Apply(terminal_sizes);
BENCHMARK_CAPTURE(BM_TerminalPaint, ringdemo_256_colours, ringdemo::program(),
                  hosts::TerminalGraphics{P::symbols, C::indexed_256})
    ->Apply(terminal_sizes);
BENCHMARK_CAPTURE(BM_TerminalPaint, seascape_256_colours, seascape::program(),
                  hosts::TerminalGraphics{P::symbols, C::indexed_256})
    ->Apply(terminal_sizes);
BENCHMARK_CAPTURE(BM_TerminalPaint, ringdemo_16_colours, ringdemo::program(),
                  hosts::TerminalGraphics{P::symbols, C::indexed_16})
    ->Apply(terminal_sizes);
BENCHMARK_CAPTURE(BM_TerminalPaint, seascape_16_colours, seascape::program(),
                  hosts::TerminalGraphics{P::symbols, C::indexed_16})
    ->Apply(terminal_sizes);
BENCHMARK_CAPTURE(BM_TerminalPaint, ringdemo_sixels, ringdemo::program(),
                  hosts::TerminalGraphics{P::sixels, C::true_colour})
    ->Apply(terminal_sizes);
BENCHMARK_CAPTURE(BM_TerminalPaint, seascape_sixels, seascape::program(),
                  hosts::TerminalGraphics{P::sixels, C::true_colour})
    ->Apply(terminal_sizes);
BENCHMARK_CAPTURE(BM_ChafaSixels, ringdemo, ringdemo::program())->Apply(terminal_sizes);
BENCHMARK_CAPTURE(BM_ChafaSixels, seascape, seascape::program())->Apply(terminal_sizes);
BENCHMARK_CAPTURE(BM_TerminalPaint, ringdemo_kitty, ringdemo::program(),
                  hosts::TerminalGraphics{P::kitty, C::true_colour})
    ->Apply(terminal_sizes);
BENCHMARK_CAPTURE(BM_TerminalPaint, seascape_kitty, seascape::program(),
                  hosts::TerminalGraphics{P::kitty, C::true_colour})
    ->Apply(terminal_sizes);

}  // namespace
