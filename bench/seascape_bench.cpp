// seascape headless: one frame of the running scene, and the whole set-up.
#include <benchmark/benchmark.h>

#include "mode13/hosts/headless/headless_display.hpp"
#include "mode13/pc/clock.hpp"
#include "mode13/pc/host/display.hpp"
#include "mode13/pc/host/machine.hpp"
#include "mode13/seascape/program.hpp"

namespace {

// The display is installed by address, so the caller must keep it alive until it installs nullptr
// in its place.
void start_machine(hosts::HeadlessDisplay& display) {
  pc::reset_machine();
  pc::install_display(&display);
  // A fixed clock keeps the scene from depending on the time of the run.
  pc::set_fixed_clock(pc::parse_clock("2024-12-25T13:45:00"));
}

void BM_SeascapeFrame(benchmark::State& state) {
  hosts::HeadlessDisplay display;
  start_machine(display);
  const pc::Program& seascape = seascape::program();
  if (seascape.start()) {
    state.SkipWithError("seascape did not start");
    return;
  }
  // Past the first frames, with the submarine on its way across.
  for (int warm = 0; warm < 300; ++warm) seascape.frame();
  for (auto _ : state) benchmark::DoNotOptimize(seascape.frame());
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  // The display is a local of this function, so its pointer is taken out before it goes.
  pc::install_display(nullptr);
}
BENCHMARK(BM_SeascapeFrame);

void BM_SeascapeSetUp(benchmark::State& state) {
  hosts::HeadlessDisplay display;
  start_machine(display);
  const pc::Program& seascape = seascape::program();
  // The machine is reset once, before the loop, so from the second iteration on start() runs over
  // what the one before it left.
  for (auto _ : state) benchmark::DoNotOptimize(seascape.start());
  pc::install_display(nullptr);
}
BENCHMARK(BM_SeascapeSetUp);

}  // namespace
