// The drawing module's operations, each beside memcpy or memset of the
// same pixels laid out as it lays them out, in pixels (bytes) per second,
// so the distance to the machine's copy speed shows.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "mode13/pc/video.hpp"
#include "mode13/raster/draw/blit.hpp"
#include "mode13/raster/draw/flood.hpp"
#include "mode13/raster/draw/palette_effects.hpp"
#include "mode13/raster/draw/polygon.hpp"
#include "mode13/raster/draw/scaled_text.hpp"
#include "mode13/raster/draw/shapes.hpp"
#include "mode13/raster/draw/sprite.hpp"
#include "mode13/raster/surface.hpp"

namespace {

// Call it after the timed loop, once state.iterations() holds the final total. A pixel is one byte
// here, so the same product serves for items and bytes: 10 calls of 256 pixels give 2560 of both.
void count_pixels(benchmark::State& state, std::int64_t pixels_per_call) {
  state.SetItemsProcessed(state.iterations() * pixels_per_call);
  state.SetBytesProcessed(state.iterations() * pixels_per_call);
}

// A sprite-like picture: about a third of its bytes transparent.
draw::Surface sprite(int width, int height) {
  // The seed is fixed, so a given size yields the same picture in whichever benchmark asks for it,
  // and the opaque and transparent blits work on identical bytes.
  std::mt19937 rng(42);
  draw::Surface s(width, height);
  // Setting the low bit keeps an opaque pixel from becoming 0 when the random value is cut to a
  // byte: 0x500 would give 0x00, but 0x501 gives 0x01. Zeros therefore come from the one-in-three
  // draw alone.
  for (auto& b : s.pixels()) b = rng() % 3 == 0 ? 0 : static_cast<std::uint8_t>(rng() | 1);
  return s;
}

// Pixels in a filled circle of radius r, as the module fills it.
std::int64_t disc_pixels(int r) {
  // The benchmarks share this memory, so pixels left by an earlier one would be added to the sum
  // below.
  pc::video_memory().fill(0);
  raster::gr_reset_library();
  // Colour 1 makes the sum of the bytes equal the number of pixels set. The disc stays in video
  // memory on return, and BM_MemsetDiscRows measures its rows from there.
  raster::gr_state.color = 1;
  draw::fill_circle(160, 100, r);
  std::int64_t n = 0;
  for (const auto b : pc::video_memory()) n += b;
  return n;
}

void BM_FillCircle(benchmark::State& state) {
  const auto r = static_cast<int>(state.range(0));
  const std::int64_t pixels = disc_pixels(r);
  // disc_pixels leaves the drawing colour at 1, so it is set again after that call. The counting
  // itself stays outside the timed loop.
  raster::gr_state.color = 7;
  for (auto _ : state) {
    draw::fill_circle(160, 100, r);
    benchmark::ClobberMemory();
  }
  count_pixels(state, pixels);
}
// Radius 99 about row 100 reaches from row 1 to row 199, the largest of the three and still within
// the 200 rows, so no pixels are lost to clipping.
BENCHMARK(BM_FillCircle)->Name("fill_circle")->ArgName("r")->Arg(4)->Arg(40)->Arg(99);

void BM_Circle(benchmark::State& state) {
  raster::gr_reset_library();
  raster::gr_state.color = 7;
  for (auto _ : state) {
    draw::circle(160, 100, 90);
    benchmark::ClobberMemory();
  }
  // Items are whole circles here, so this rate does not compare with the pixel rates of the fills.
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Circle)->Name("circle/r=90");

// The rows of a disc of radius r set one memset per row, as the fill lays them out.
void BM_MemsetDiscRows(benchmark::State& state) {
  const auto r = static_cast<int>(state.range(0));
  const std::int64_t pixels = disc_pixels(r);
  std::vector<std::size_t> widths;
  // Measures the disc that disc_pixels has just drawn, before the timed loop writes over it.
  // Radius 4 scans rows 96 to 104 and gives 9 widths.
  for (int dy = -r; dy <= r; ++dy) {
    int w = 0;
    for (int dx = -r; dx <= r; ++dx) w += pc::video_memory()[(100 + dy) * 320 + 160 + dx] != 0;
    widths.push_back(static_cast<std::size_t>(w));
  }
  std::uint8_t* screen = pc::video_memory().data();
  for (auto _ : state) {
    for (std::size_t k = 0; k < widths.size(); ++k) {
      // Rows go down from row 1 whatever the radius, so r = 99 ends at row 199, the last on the
      // screen. Half the width is taken off column 160 to centre the run: a width of 9 starts at
      // 156 and ends at 164.
      std::memset(screen + (1 + k) * pc::screen_width + 160 - widths[k] / 2, 7, widths[k]);
    }
    benchmark::ClobberMemory();
  }
  count_pixels(state, pixels);
}
BENCHMARK(BM_MemsetDiscRows)->Name("memset_disc_rows")->ArgName("r")->Arg(4)->Arg(40)->Arg(99);

void BM_FillPolygon(benchmark::State& state) {
  raster::gr_reset_library();
  raster::gr_state.color = 7;
  // The corners are listed in star order, not around the outline, so the edges cross one another
  // and the filler has to deal with a self-intersecting shape.
  const std::array<draw::Point, 5> star{{{160, 190}, {100, 10}, {250, 130}, {70, 130}, {220, 10}}};
  for (auto _ : state) {
    draw::fill_polygon(star);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FillPolygon)->Name("fill_polygon/star");

// A fill of the whole screen, one run a row: beside one memset of it.
void BM_FloodFillScreen(benchmark::State& state) {
  raster::gr_reset_library();
  std::uint8_t colour = 0;
  for (auto _ : state) {
    // A new colour each time leaves the fill something to change, as the area already holds the
    // previous one. The byte wraps from 255 to 0, which still differs from its predecessor.
    raster::gr_state.color = ++colour;
    draw::flood_fill(160, 100);
    benchmark::ClobberMemory();
  }
  count_pixels(state, pc::frame_buffer_size);
}
BENCHMARK(BM_FloodFillScreen)->Name("flood_fill/full_screen");

void BM_Memset(benchmark::State& state) {
  std::uint8_t* screen = pc::video_memory().data();
  const auto n = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    std::memset(screen, 7, n);
    benchmark::ClobberMemory();
  }
  count_pixels(state, state.range(0));
}
// 64000 bytes are the full 320 x 200 frame buffer; a larger argument would write past its end.
BENCHMARK(BM_Memset)->Name("memset")->ArgName("bytes")->Arg(64000);

// Arguments: width, height, x (negative straddles the left edge).
void BM_BlitToScreen(benchmark::State& state, draw::Blend blend) {
  raster::gr_reset_library();
  const auto w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const draw::Surface picture = sprite(w, h);
  for (auto _ : state) {
    draw::blit_to_screen(picture, static_cast<int>(state.range(2)), 0, blend);
    benchmark::ClobberMemory();
  }
  // The whole picture is counted even where part of it falls off the screen: 64 x 48 at x = -32
  // counts 3072 pixels though half of its columns lie left of the edge.
  count_pixels(state, w * h);
}
void blit_args(benchmark::internal::Benchmark* b) {
  b->ArgNames({"w", "h", "x"});
  // The 64 x 48 picture comes twice, inside and across the left edge, so that the two results show
  // what clipping changes. Both blends share this list.
  b->Args({16, 16, 100})->Args({64, 48, 100})->Args({64, 48, -32})->Args({320, 200, 0});
}
BENCHMARK_CAPTURE(BM_BlitToScreen, opaque, draw::Blend::Opaque)
    ->Name("blit_to_screen/opaque")
    ->Apply(blit_args);
BENCHMARK_CAPTURE(BM_BlitToScreen, transparent, draw::Blend::Transparent)
    ->Name("blit_to_screen/transparent")
    ->Apply(blit_args);

// The rows of a w x h picture copied one memcpy per row, as an opaque blit lays them out.
void BM_MemcpyRows(benchmark::State& state) {
  const auto w = static_cast<std::size_t>(state.range(0));
  const auto h = static_cast<std::size_t>(state.range(1));
  const draw::Surface picture = sprite(static_cast<int>(w), static_cast<int>(h));
  std::uint8_t* screen = pc::video_memory().data();
  for (auto _ : state) {
    for (std::size_t k = 0; k < h; ++k) {
      // The source rows are packed w bytes apart while the screen's are 320 apart, so a narrower
      // picture cannot go over in a single copy.
      std::memcpy(screen + k * pc::screen_width, picture.pixels().data() + k * w, w);
    }
    benchmark::ClobberMemory();
  }
  count_pixels(state, static_cast<std::int64_t>(w * h));
}
BENCHMARK(BM_MemcpyRows)
    ->Name("memcpy_rows")
    ->ArgNames({"w", "h"})
    ->Args({16, 16})
    ->Args({64, 48})
    ->Args({320, 200});

void BM_SpriteMove(benchmark::State& state) {
  raster::gr_reset_library();
  draw::Sprite s(sprite(32, 32));
  int x = 0;
  for (auto _ : state) {
    s.move(x, 80);
    // x runs from 0 to 287, and at 287 the 32-pixel sprite ends at column 318, so it stays on the
    // screen. Apart from the wrap to 0, successive positions overlap by 31 columns.
    x = (x + 1) % 288;
    benchmark::ClobberMemory();
  }
  count_pixels(state, 32 * 32);
}
BENCHMARK(BM_SpriteMove)->Name("sprite_move/32x32");

void BM_RotatePalette(benchmark::State& state) {
  raster::gr_reset_library();
  for (auto _ : state) {
    draw::rotate_palette(16, 255, 1);
    benchmark::ClobberMemory();
  }
  // Entries 16 to 255, both ends included, make the 240 items.
  state.SetItemsProcessed(state.iterations() * 240);
}
BENCHMARK(BM_RotatePalette)->Name("rotate_palette/240");

void BM_FadeStep(benchmark::State& state) {
  raster::gr_reset_library();
  draw::Palette from{};
  from.fill(63);
  // The huge length keeps the fade from finishing during the run, so that the loop goes on timing
  // steps of a fade under way.
  draw::PaletteFade fade(from, draw::Colour{0, 0, 0}, 1 << 30);
  for (auto _ : state) {
    fade.step();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_FadeStep)->Name("fade_step");

void BM_ScaledText(benchmark::State& state) {
  raster::gr_reset_library();
  raster::gr_state.color = 15;
  const auto scale = static_cast<int>(state.range(0));
  for (auto _ : state) {
    draw::draw_scaled_string(0, 20, "SCORE 012345", 0, scale);
    benchmark::ClobberMemory();
  }
  // The string has 12 characters, the space included. Items are characters at either scale, so the
  // two rates show directly what enlarging them costs.
  state.SetItemsProcessed(state.iterations() * 12);
}
BENCHMARK(BM_ScaledText)->Name("draw_scaled_string/12_chars")->ArgName("scale")->Arg(1)->Arg(4);

}  // namespace
