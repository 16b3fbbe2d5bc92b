// The raster operations the seascape frame loop spends its time in, each
// beside memcpy or memset of the same number of bytes, in pixels (bytes)
// per second, so the distance to the machine's copy speed shows.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "mode13/pc/video.hpp"
#include "mode13/raster/fills.hpp"
#include "mode13/raster/images.hpp"
#include "mode13/raster/lines.hpp"
#include "mode13/raster/surface.hpp"

namespace {

// A sprite-like picture: about a third of its bytes transparent.
std::vector<std::uint8_t> sprite(int width, int height) {
  std::mt19937 rng(42);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width * height));
  for (auto& b : bytes) b = rng() % 3 == 0 ? 0 : static_cast<std::uint8_t>(rng() | 1);
  return bytes;
}

void count_pixels(benchmark::State& state, std::int64_t pixels_per_call) {
  state.SetItemsProcessed(state.iterations() * pixels_per_call);
  state.SetBytesProcessed(state.iterations() * pixels_per_call);
}

// Arguments: width, height, x (the picture's left edge; negative straddles
// the left edge of the clip window). Items are the picture's pixels.
template <void (*Put)(std::span<const std::uint8_t>, std::int16_t, std::int16_t, std::int16_t,
                      std::int16_t)>
void BM_Put(benchmark::State& state) {
  raster::gr_reset_library();
  const auto w = static_cast<std::int16_t>(state.range(0));
  const auto h = static_cast<std::int16_t>(state.range(1));
  const auto x = static_cast<std::int16_t>(state.range(2));
  const auto image = sprite(w, h);
  for (auto _ : state) {
    Put(image, x, 80, w, h);
    benchmark::ClobberMemory();
  }
  count_pixels(state, w * h);
}

void put_args(benchmark::internal::Benchmark* b) {
  b->ArgNames({"w", "h", "x"});
  b->Args({1, 1, 100});  // one pixel: what every call costs before its rows
  for (auto [w, h] : {std::pair{16, 9}, {50, 27}}) {
    b->Args({w, h, 100});     // wholly inside
    b->Args({w, h, -w / 2});  // straddling the left edge
  }
}
BENCHMARK(BM_Put<raster::gr_put_image>)->Name("gr_put_image")->Apply(put_args);
BENCHMARK(BM_Put<raster::gr_put_image_transparent>)
    ->Name("gr_put_image_transparent")
    ->Apply(put_args);

void BM_PutBits3x3(benchmark::State& state) {
  raster::gr_reset_library();
  raster::gr_state.color = 15;
  const std::array<std::uint8_t, 3> bubble{0b01000000, 0b10100000, 0b01000000};
  for (auto _ : state) {
    raster::gr_put_bits(bubble, 150, 60, 3, 3);
    benchmark::ClobberMemory();
  }
  count_pixels(state, 9);
}
BENCHMARK(BM_PutBits3x3)->Name("gr_put_bits/3x3");

void BM_HLine320(benchmark::State& state) {
  raster::gr_reset_library();
  raster::gr_state.color = 7;
  for (auto _ : state) {
    raster::gr_hline(0, 319, 5);
    benchmark::ClobberMemory();
  }
  count_pixels(state, 320);
}
BENCHMARK(BM_HLine320)->Name("gr_hline/320");

void BM_Plot(benchmark::State& state) {
  raster::gr_reset_library();
  raster::gr_state.color = 15;
  for (auto _ : state) {
    raster::gr_plot(150, 60);
    benchmark::ClobberMemory();
  }
  count_pixels(state, 1);
}
BENCHMARK(BM_Plot)->Name("gr_plot");

void BM_FillRect(benchmark::State& state) {
  raster::gr_reset_library();
  raster::gr_state.color = 7;
  const auto w = static_cast<std::int16_t>(state.range(0));
  const auto h = static_cast<std::int16_t>(state.range(1));
  for (auto _ : state) {
    raster::gr_fill_rect_rel(100, 80, w, h);
    benchmark::ClobberMemory();
  }
  count_pixels(state, w * h);
}
BENCHMARK(BM_FillRect)->Name("gr_fill_rect")->ArgNames({"w", "h"})->Args({8, 8});

void BM_FillScreen(benchmark::State& state) {
  raster::gr_reset_library();
  raster::gr_state.color = 7;
  for (auto _ : state) {
    raster::gr_fill_rect(0, 0, 320, 200);
    benchmark::ClobberMemory();
  }
  count_pixels(state, 64000);
}
BENCHMARK(BM_FillScreen)->Name("gr_fill_rect/full_screen");

// The machine's limits for the same byte counts, into the frame buffer.
void BM_Memcpy(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const std::vector<std::uint8_t> source(n, 9);
  std::uint8_t* screen = pc::video_memory().data();
  for (auto _ : state) {
    std::memcpy(screen + 1000, source.data(), n);
    benchmark::ClobberMemory();
  }
  count_pixels(state, static_cast<std::int64_t>(n));
}
BENCHMARK(BM_Memcpy)->Name("memcpy")->ArgName("bytes")->Arg(1)->Arg(9)->Arg(144)->Arg(1350);

// The rows of a w x h picture copied into the frame buffer one memcpy per
// row, as a put of the same picture lays them out.
void BM_MemcpyRows(benchmark::State& state) {
  const auto w = static_cast<std::size_t>(state.range(0));
  const auto h = static_cast<std::size_t>(state.range(1));
  const std::vector<std::uint8_t> source(w * h, 9);
  std::uint8_t* screen = pc::video_memory().data();
  for (auto _ : state) {
    for (std::size_t k = 0; k < h; ++k) {
      std::memcpy(screen + 1000 + k * pc::screen_width, source.data() + k * w, w);
    }
    benchmark::ClobberMemory();
  }
  count_pixels(state, static_cast<std::int64_t>(w * h));
}
BENCHMARK(BM_MemcpyRows)->Name("memcpy_rows")->ArgNames({"w", "h"})->Args({16, 9})->Args({50, 27});

// The rows of a w x h rectangle set one memset per row, as a fill lays them out.
void BM_MemsetRows(benchmark::State& state) {
  const auto w = static_cast<std::size_t>(state.range(0));
  const auto h = static_cast<std::size_t>(state.range(1));
  std::uint8_t* screen = pc::video_memory().data();
  for (auto _ : state) {
    for (std::size_t k = 0; k < h; ++k) std::memset(screen + 1000 + k * pc::screen_width, 7, w);
    benchmark::ClobberMemory();
  }
  count_pixels(state, static_cast<std::int64_t>(w * h));
}
BENCHMARK(BM_MemsetRows)->Name("memset_rows")->ArgNames({"w", "h"})->Args({8, 8});

void BM_Memset(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::uint8_t* screen = pc::video_memory().data();
  for (auto _ : state) {
    std::memset(screen, 7, n);
    benchmark::ClobberMemory();
  }
  count_pixels(state, static_cast<std::int64_t>(n));
}
BENCHMARK(BM_Memset)->Name("memset")->ArgName("bytes")->Arg(320)->Arg(64000);

}  // namespace
