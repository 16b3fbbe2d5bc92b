// The recorder's conversion of one screen into the planes its encoder
// takes, beside a memcpy of as many bytes as it writes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "mode13/images/video_planes.hpp"

namespace {

using mode13::ImageScale;
using mode13::Plane;
using mode13::PlaneLayout;

// The seed is fixed and the generator's sequence is set by the C++ standard, so each run converts
// the same screen.
mode13::Capture random_screen() {
  std::mt19937 random(3);
  mode13::Capture screen;
  for (auto& index : screen.pixels) index = static_cast<std::uint8_t>(random() % 200);
  for (auto& entry : screen.dac) {
    // DAC levels have six bits, 0 to 63.
    entry = {static_cast<std::uint8_t>(random() % 64), static_cast<std::uint8_t>(random() % 64),
             static_cast<std::uint8_t>(random() % 64)};
  }
  return screen;
}

// The bytes of each plane of a layout at a scale.
std::vector<std::size_t> plane_sizes(PlaneLayout layout, const ImageScale& scale) {
  const auto pixels = static_cast<std::size_t>(scale.width()) * scale.height();
  switch (layout) {
    case PlaneLayout::yuv420p:
      // The two colour planes have half the width and half the height. At 1600 x 1200 that is
      // 1,920,000 + 480,000 + 480,000 = 2,880,000 bytes.
      return {pixels, pixels / 4, pixels / 4};
    case PlaneLayout::gbrp:
      return {pixels, pixels, pixels};
    case PlaneLayout::bgr0:
      return {4 * pixels};
    case PlaneLayout::rgb24:
      break;
  }
  return {3 * pixels};
}

// Bytes from one row to the next, with no padding. The planes come in the same order as in
// plane_sizes(), because convert() pairs the two lists by index.
std::vector<std::size_t> plane_strides(PlaneLayout layout, const ImageScale& scale) {
  const auto width = static_cast<std::size_t>(scale.width());
  switch (layout) {
    case PlaneLayout::yuv420p:
      return {width, width / 2, width / 2};
    case PlaneLayout::gbrp:
      return {width, width, width};
    case PlaneLayout::bgr0:
      return {4 * width};
    case PlaneLayout::rgb24:
      break;
  }
  return {3 * width};
}

void convert(benchmark::State& state, PlaneLayout layout, ImageScale scale) {
  const auto screen = random_screen();
  const auto sizes = plane_sizes(layout, scale);
  const auto strides = plane_strides(layout, scale);
  std::vector<std::vector<std::uint8_t>> bytes;
  std::vector<Plane> planes;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    // When the outer vector grows it moves the inner ones, and a moved vector keeps its buffer, so
    // the pointers already stored in planes stay good.
    bytes.emplace_back(sizes[i]);
    planes.push_back({bytes.back().data(), static_cast<std::ptrdiff_t>(strides[i])});
  }
  mode13::ScreenToPlanes to_planes(layout, scale);
  for (auto _ : state) {
    to_planes.convert(screen, planes);
    benchmark::DoNotOptimize(bytes.front().data());
    // Makes the compiler treat the written bytes as read, so it cannot drop the conversion.
    benchmark::ClobberMemory();
  }
  // Counts the bytes written, not the screen's bytes read, which makes the rate comparable with
  // the memcpy below.
  std::size_t total = 0;
  for (const auto size : sizes) total += size;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total));
}

void copy(benchmark::State& state) {
  const auto bytes = static_cast<std::size_t>(state.range(0));
  std::vector<std::uint8_t> from(bytes, 1), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

}  // namespace

// The lossy forms' default, 1600 x 1200; the lossless forms' 320 x 200.
BENCHMARK_CAPTURE(convert, yuv420p_1600x1200, PlaneLayout::yuv420p, ImageScale{1, true});
BENCHMARK_CAPTURE(convert, rgb24_320x200, PlaneLayout::rgb24, ImageScale{1, false});
BENCHMARK_CAPTURE(convert, gbrp_320x200, PlaneLayout::gbrp, ImageScale{1, false});
BENCHMARK_CAPTURE(convert, bgr0_320x200, PlaneLayout::bgr0, ImageScale{1, false});
// The sizes match what the conversions write: 2,880,000 for yuv420p at 1600 x 1200, and at 320 x
// 200 192,000 for both rgb24 and gbrp (3 x 64,000) and 256,000 for bgr0 (4 x 64,000).
BENCHMARK(copy)->Name("memcpy")->Arg(2'880'000)->Arg(192'000)->Arg(256'000);
