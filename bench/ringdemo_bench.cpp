// One ringdemo frame: the keyboard poll and sixteen circles, headless.
#include <benchmark/benchmark.h>

#include "mode13/hosts/headless/headless_display.hpp"
#include "mode13/pc/clock.hpp"
#include "mode13/pc/host/display.hpp"
#include "mode13/pc/host/machine.hpp"
#include "mode13/ringdemo/program.hpp"
#include "mode13/ringdemo/rasteriser.hpp"

namespace {

// A value from start() means the program ended before its first frame, so the run is skipped with
// an error; an empty result lets it go on.
void BM_RingdemoFrame(benchmark::State& state) {
  pc::reset_machine();
  hosts::HeadlessDisplay display;
  pc::install_display(&display);
  pc::set_fixed_clock(0);
  const pc::Program& ringdemo = ringdemo::program();
  if (ringdemo.start()) {
    state.SkipWithError("ringdemo did not start");
    return;
  }
  // A hundred untimed frames first, so that one-time costs of starting stay out of the loop below.
  for (int warm = 0; warm < 100; ++warm) ringdemo.frame();
  for (auto _ : state) benchmark::DoNotOptimize(ringdemo.frame());
  // One iteration is one frame, so the rate counter divides frames by seconds: 2,000 iterations in
  // 0.5 s give 4,000.
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  pc::install_display(nullptr);
}
BENCHMARK(BM_RingdemoFrame);

void BM_RingCircleRadius16(benchmark::State& state) {
  pc::reset_machine();
  std::int16_t colour = 0;
  for (auto _ : state) {
    ringdemo::ring_draw_circle(160, 100, 16, colour);
    colour = static_cast<std::int16_t>((colour + 1) & 0xFF);
  }
}
BENCHMARK(BM_RingCircleRadius16);

}  // namespace
