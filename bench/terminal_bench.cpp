// The terminal host's painting: each iteration is one program frame, then
// the bytes that bring the terminal's picture up to date with it (libchafa's
// symbols, only the changed cells; or a sixel or kitty image). CPU is the whole process's, chafa's
// worker threads included. Counters: bytes per frame, and the bytes
// of the first, whole picture.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "hosts/headless/headless_display.hpp"
#include "hosts/shared/present.hpp"
#include "hosts/terminal/terminal_picture.hpp"
#include "pc/clock.hpp"
#include "pc/console.hpp"
#include "pc/host/display.hpp"
#include "pc/host/machine.hpp"
#include "ringdemo/program.hpp"
#include "seascape/program.hpp"

namespace {

const char* const xterm[] = {"TERM=xterm-256color", nullptr};

void BM_TerminalPaint(benchmark::State& state, const pc::Program& program,
                      hosts::TerminalGraphics graphics) {
  const int columns = static_cast<int>(state.range(0));
  const int rows = static_cast<int>(state.range(1));
  pc::reset_machine();
  hosts::HeadlessDisplay display;
  pc::install_display(&display);
  pc::set_fixed_clock(1735134300);  // 2024-12-25 13:45:00
  if (program.start()) {
    state.SkipWithError("the program did not start");
    return;
  }
  for (int warm = 0; warm < 100; ++warm) program.frame();

  // Pixel graphics with cells of 10 x 20 pixels, as many terminals have.
  const bool pixels = graphics.pixels != hosts::TerminalPixels::symbols;
  const int cell_width = pixels ? 10 : 0;
  const int cell_height = pixels ? 20 : 0;
  hosts::TerminalPicture picture(graphics, xterm);
  picture.place(hosts::picture_cells(columns, rows, cell_width, cell_height, graphics.pixels),
                columns, cell_width, cell_height);
  std::vector<std::uint32_t> argb(pc::frame_buffer_size);
  std::string out;
  hosts::frame_to_argb(pc::video_memory(), pc::dac(), argb);
  picture.paint(argb, out);
  const auto whole = static_cast<double>(out.size());

  double bytes = 0;
  for (auto _ : state) {
    program.frame();
    hosts::frame_to_argb(pc::video_memory(), pc::dac(), argb);
    out.clear();
    picture.paint(argb, out);
    bytes += static_cast<double>(out.size());
  }
  state.counters["bytes/frame"] =
      benchmark::Counter(bytes / static_cast<double>(state.iterations()));
  state.counters["whole_picture_bytes"] = whole;
  pc::set_standard_error_sink([](std::string_view) { return true; });  // the credit line
  program.finish();
  pc::install_display(nullptr);
}

void terminal_sizes(benchmark::internal::Benchmark* b) {
  b->Args({80, 25})->Args({200, 60})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
}

using P = hosts::TerminalPixels;
using C = hosts::TerminalColours;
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
BENCHMARK_CAPTURE(BM_TerminalPaint, seascape_sixels, seascape::program(),
                  hosts::TerminalGraphics{P::sixels, C::true_colour})
    ->Args({80, 25})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_TerminalPaint, seascape_kitty, seascape::program(),
                  hosts::TerminalGraphics{P::kitty, C::true_colour})
    ->Args({80, 25})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

}  // namespace
