/*
 * Rotates and fades palettes by rewriting raster::pal_shadow and then sending it to the display. A
 * rotation sends just the range it moved, while a fade step computes a whole palette from its two
 * stored ends and loads all of it.
 */
#include "mode13/raster/draw/palette_effects.hpp"

#include <algorithm>
#include <span>

namespace draw {
namespace {

constexpr int entries = 256;
constexpr std::uint8_t dac_max = 63;
constexpr std::size_t entry_bytes = 3;

Palette cut_to_dac(const Palette& palette) {
  Palette out{};
  std::transform(palette.begin(), palette.end(), out.begin(),
                 [](std::uint8_t v) { return std::min(v, dac_max); });
  return out;
}

Palette filled_with(Colour c) {
  Palette out{};
  for (std::size_t i = 0; i < out.size(); i += entry_bytes) {
    out[i] = c.red;
    out[i + 1] = c.green;
    out[i + 2] = c.blue;
  }
  return cut_to_dac(out);
}

}  // namespace

void rotate_palette(int first, int last, int step) {
  first = std::max(first, 0);
  last = std::min(last, entries - 1);
  if (first > last) return;
  // The double remainder brings a negative step into 0..count-1: with 4 entries, step -1 gives (-1
  // + 4) % 4 = 3, and three places up equals one down.
  const int count = last - first + 1;
  // Moving each entry up by `step` is a right rotation of the range.
  const int shift = ((step % count) + count) % count;
  auto range = std::span(raster::pal_shadow)
                   .subspan(static_cast<std::size_t>(first) * entry_bytes,
                            static_cast<std::size_t>(count) * entry_bytes);
  // Reverse iterators turn std::rotate's left rotation into a right one. The shift is a multiple
  // of three bytes, so red, green and blue stay together.
  std::rotate(range.rbegin(), range.rbegin() + static_cast<std::ptrdiff_t>(shift) * entry_bytes,
              range.rend());
  raster::pal_dac_set_block(range, static_cast<std::int16_t>(first),
                            static_cast<std::int16_t>(count));
}

PaletteFade::PaletteFade(const Palette& from, const Palette& to, int frames)
    : from_(cut_to_dac(from)), to_(cut_to_dac(to)), frames_(std::max(frames, 1)) {}

PaletteFade::PaletteFade(const Palette& from, Colour to, int frames)
    : PaletteFade(from, filled_with(to), frames) {}

Palette PaletteFade::at(int frame) const {
  const long k = std::clamp(frame, 0, frames_);
  const long n = frames_;
  Palette out{};
  for (std::size_t i = 0; i < out.size(); ++i) {
    // Adding n / 2 rounds to nearest: from 0 to 63 at frame 1 of 4 gives (63 + 2) / 4 = 16, for
    // 15.75.
    out[i] = static_cast<std::uint8_t>((from_[i] * (n - k) + to_[i] * k + n / 2) / n);
  }
  return out;
}

bool PaletteFade::step() {
  if (done()) return false;
  ++frame_;
  raster::pal_shadow = at(frame_);
  raster::pal_load_all();
  return true;
}

}  // namespace draw
