// Presenting one frame: the frame buffer through the colour table to 32-bit
// pixels, ours beside SDL's blit of an 8-bit paletted surface; and the
// scaling of those pixels to a window on the CPU.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "mode13/hosts/headless/headless_display.hpp"
#include "mode13/hosts/shared/damage.hpp"
#include "mode13/hosts/shared/letterbox.hpp"
#include "mode13/hosts/shared/present.hpp"
#include "mode13/hosts/shared/sharp_scale.hpp"
#include "mode13/hosts/window/sdl_reference.hpp"
#include "mode13/pc/clock.hpp"
#include "mode13/pc/host/display.hpp"
#include "mode13/pc/host/machine.hpp"
#include "mode13/ringdemo/program.hpp"

namespace {

// Every colour index in a frame with no long runs, as a busy picture has.
pc::FrameBuffer busy_frame() {
  pc::FrameBuffer frame{};
  std::uint32_t state = 12345;
  for (auto& pixel : frame) {
    state = state * 1664525u + 1013904223u;
    pixel = static_cast<std::uint8_t>(state >> 24);
  }
  return frame;
}

pc::DacPalette ramp_palette() {
  pc::DacPalette dac{};
  for (int i = 0; i < 256; ++i) {
    dac[i] = {static_cast<std::uint8_t>(i & 63), static_cast<std::uint8_t>((i >> 2) & 63),
              static_cast<std::uint8_t>((255 - i) & 63)};
  }
  return dac;
}

void BM_FrameToArgb(benchmark::State& state) {
  const pc::FrameBuffer frame = busy_frame();
  const pc::DacPalette dac = ramp_palette();
  std::vector<std::uint32_t> out(pc::frame_buffer_size);
  for (auto _ : state) {
    hosts::frame_to_argb(frame, dac, out);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(out.size()));
}
BENCHMARK(BM_FrameToArgb);

void BM_SdlBlitIndex8ToArgb(benchmark::State& state) {
  const pc::FrameBuffer frame = busy_frame();
  const pc::DacPalette dac = ramp_palette();
  hosts::SdlPalettedBlit blit;
  if (!blit.ready()) {
    state.SkipWithError("SDL could not make the surfaces");
    return;
  }
  blit.load_frame(frame);
  // Both must give the same pixels, or the comparison means nothing.
  std::vector<std::uint32_t> ours(pc::frame_buffer_size);
  hosts::frame_to_argb(frame, dac, ours);
  const auto theirs = blit.convert(dac);
  if (!std::equal(ours.begin(), ours.end(), theirs.begin(), theirs.end())) {
    state.SkipWithError("SDL's pixels differ from frame_to_argb's");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(blit.convert(dac).data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(pc::frame_buffer_size));
}
BENCHMARK(BM_SdlBlitIndex8ToArgb);

// What a conversion is measured against: a copy of its 256,000-byte output.
void BM_MemcpyArgbFrame(benchmark::State& state) {
  std::vector<std::uint32_t> from(pc::frame_buffer_size, 0xFF102030u);
  std::vector<std::uint32_t> to(pc::frame_buffer_size);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), to.size() * sizeof(std::uint32_t));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(to.size()));
}
BENCHMARK(BM_MemcpyArgbFrame);

// One frame's pixels scaled to a window-sized picture, as the window host
// does without a GPU: the upscale factors the letterbox gives, the tables
// made once.
void BM_SharpScale(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0));
  const int h = static_cast<int>(state.range(1));
  std::vector<std::uint32_t> frame(pc::frame_buffer_size);
  hosts::frame_to_argb(busy_frame(), ramp_palette(), frame);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h);
  const hosts::UpscaleFactors factors = hosts::upscale_factors({0, 0, w, h}, 0);
  hosts::SharpScaler scaler;
  for (auto _ : state) {
    scaler.scale(frame, factors, out, w, h, static_cast<std::size_t>(w));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(out.size()));
}
// Window sizes from the smallest the host allows to a 4K screen.
void window_sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"w", "h"});
  for (auto [w, h] :
       {std::pair{640, 400}, {1280, 960}, {1920, 1080}, {1920, 1440}, {2560, 1440}, {3840, 2160}}) {
    b->Args({w, h});
  }
}
BENCHMARK(BM_SharpScale)->Apply(window_sizes);

}  // namespace

namespace {

// Frames of ringdemo as a window shows them: from its start, after the
// first second.
const std::vector<pc::FrameBuffer>& ringdemo_frames() {
  static const std::vector<pc::FrameBuffer> frames = [] {
    pc::reset_machine();
    hosts::HeadlessDisplay display;
    pc::install_display(&display);
    pc::set_fixed_clock(0);
    std::vector<pc::FrameBuffer> kept;
    const pc::Program& ringdemo = ringdemo::program();
    if (!ringdemo.start()) {
      for (int f = 0; f < 70 + 512; ++f) {
        ringdemo.frame();
        if (f >= 70) kept.push_back(pc::video_memory());
      }
    }
    pc::install_display(nullptr);
    return kept;
  }();
  return frames;
}

// What the process does between two updates: nothing, or (as a window host
// at 70 frames/s) sleep for the 14 ms between two frames, with or without
// then keeping the processor busy for 2 ms, so that a clock slowed down while
// idle is up to speed again and what stays slower is what the caches lost.
enum class Between { nothing, sleep, sleep_then_spin };

void pause_between(Between between) {
  if (between == Between::nothing) return;
  std::this_thread::sleep_for(std::chrono::milliseconds(14));
  if (between == Between::sleep_then_spin) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
    while (std::chrono::steady_clock::now() < until) {
    }
  }
}

// A window picture kept up to date frame after frame, as the window host
// does: only what changed is converted and scaled. Frames of ringdemo in
// order; the step from the last frame back to the first, and the pause
// between updates, are not timed.
void scaled_picture_ringdemo(benchmark::State& state, int w, int h, Between between) {
  const auto& frames = ringdemo_frames();
  if (frames.empty()) {
    state.SkipWithError("ringdemo did not start");
    return;
  }
  const pc::DacPalette dac = ramp_palette();
  std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h);
  const hosts::UpscaleFactors factors = hosts::upscale_factors({0, 0, w, h}, 0);
  const auto pitch = static_cast<std::size_t>(w);
  // As the window host keeps it: the X server reads the picture, not us.
  hosts::ScaledPicture picture(hosts::PictureReader::another_process);
  picture.update(frames[0], dac, out, w, h, pitch, factors, false);
  std::size_t next = 1;
  std::int64_t changed = 0;
  for (auto _ : state) {
    // Back to back, the timer stops only for the wrap, so that the updates
    // follow each other as closely as they can.
    if (next == frames.size() || between != Between::nothing) {
      state.PauseTiming();
      if (next == frames.size()) {
        picture.update(frames[0], dac, out, w, h, pitch, factors, false);
        next = 1;
      }
      pause_between(between);
      state.ResumeTiming();
    }
    for (const hosts::ScreenRect& r :
         picture.update(frames[next++], dac, out, w, h, pitch, factors, false)) {
      changed += static_cast<std::int64_t>(r.w) * r.h;
    }
    benchmark::ClobberMemory();
  }
  state.counters["changed"] = benchmark::Counter(
      static_cast<double>(changed) / static_cast<double>(state.iterations()) / (w * h) * 100);
}

void BM_ScaledPictureRingdemo(benchmark::State& state) {
  scaled_picture_ringdemo(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                          Between::nothing);
}
BENCHMARK(BM_ScaledPictureRingdemo)->Apply(window_sizes);

// The same in a 1280 x 960 window with the pause a window host has between
// two updates.
void BM_ScaledPictureRingdemoAfterSleep(benchmark::State& state) {
  scaled_picture_ringdemo(state, 1280, 960,
                          state.range(0) != 0 ? Between::sleep_then_spin : Between::sleep);
}
BENCHMARK(BM_ScaledPictureRingdemoAfterSleep)->ArgName("spin")->Arg(0)->Arg(1)->Iterations(200);

// The frame through the colour table as the hosts keep it, over ringdemo's
// frames: only what changed is compared and converted.
void BM_ArgbFrameRingdemo(benchmark::State& state) {
  const auto& frames = ringdemo_frames();
  if (frames.empty()) {
    state.SkipWithError("ringdemo did not start");
    return;
  }
  const pc::DacPalette dac = ramp_palette();
  hosts::ArgbFrame argb;
  argb.update(frames[0], dac);
  std::size_t next = 1;
  for (auto _ : state) {
    if (next == frames.size()) {
      state.PauseTiming();
      argb.update(frames[0], dac);
      next = 1;
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(argb.update(frames[next++], dac).size());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ArgbFrameRingdemo);

// Finding what changed, the first step of every update above: comparing
// ringdemo's frames in order with the one before.
void frame_damage_ringdemo(benchmark::State& state, Between between) {
  const auto& frames = ringdemo_frames();
  if (frames.empty()) {
    state.SkipWithError("ringdemo did not start");
    return;
  }
  hosts::FrameDamage damage;
  damage.update(frames[0]);
  std::size_t next = 1;
  for (auto _ : state) {
    if (next == frames.size() || between != Between::nothing) {
      state.PauseTiming();
      if (next == frames.size()) {
        damage.update(frames[0]);
        next = 1;
      }
      pause_between(between);
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(damage.update(frames[next++]).size());
    benchmark::ClobberMemory();
  }
}

void BM_FrameDamageRingdemo(benchmark::State& state) {
  frame_damage_ringdemo(state, Between::nothing);
}
BENCHMARK(BM_FrameDamageRingdemo);

// The same with a window host's sleep between two updates: what finding
// the changes costs of the after-sleep update above.
void BM_FrameDamageRingdemoAfterSleep(benchmark::State& state) {
  frame_damage_ringdemo(state, Between::sleep);
}
BENCHMARK(BM_FrameDamageRingdemoAfterSleep)->Iterations(200);

}  // namespace
