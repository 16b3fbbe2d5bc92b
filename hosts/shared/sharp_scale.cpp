#include "hosts/shared/sharp_scale.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#include "pc/video.hpp"

namespace hosts {
namespace {

using Tap = SharpScaler::Tap;

constexpr std::uint32_t full_weight = 256;
constexpr std::uint32_t full_fine_weight = 4096;

// a and b mixed as (a * (256 - weight) + b * weight) / 256, rounded, two
// channels at a time; each 16-bit lane holds at most 255 * 256 + 128.
std::uint32_t blend(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
  const std::uint32_t keep = full_weight - weight;
  const std::uint32_t red_blue =
      (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight + 0x00800080u) >> 8) & 0x00FF00FFu;
  const std::uint32_t alpha_green =
      (((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * weight + 0x00800080u) &
      0xFF00FF00u;
  return red_blue | alpha_green;
}

// Two rows mixed into a third, as blend() does, a channel at a time in
// 16-bit arithmetic (255 * 256 + 128 fits): in groups of a fixed size the
// compiler does a group's channels at once.
void blend_rows(const std::uint32_t* __restrict a, const std::uint32_t* __restrict b,
                std::uint32_t* __restrict out, std::size_t count, std::uint32_t weight) {
  const auto* from = reinterpret_cast<const unsigned char*>(a);
  const auto* to = reinterpret_cast<const unsigned char*>(b);
  auto* mixed = reinterpret_cast<unsigned char*>(out);
  const auto w = static_cast<std::uint16_t>(weight);
  const auto keep = static_cast<std::uint16_t>(full_weight - weight);
  constexpr std::size_t group = 32;
  const std::size_t bytes = count * sizeof(std::uint32_t);
  std::size_t i = 0;
  for (; i + group <= bytes; i += group) {
    for (std::size_t j = i; j < i + group; ++j) {
      const auto sum = static_cast<std::uint16_t>(from[j] * keep + to[j] * w + 128);
      mixed[j] = static_cast<unsigned char>(sum >> 8);
    }
  }
  for (; i < bytes; ++i) {
    const auto sum = static_cast<std::uint16_t>(from[i] * keep + to[i] * w + 128);
    mixed[i] = static_cast<unsigned char>(sum >> 8);
  }
}

// The four pixels around a crossing of seams, mixed by the fine weights
// across (x) and down (y); the four products sum to 2^24, and 255 times
// that, rounded, still fits 32 bits.
std::uint32_t blend_corner(const std::uint32_t* top, const std::uint32_t* bottom, int first,
                           std::uint32_t x_weight, std::uint32_t y_weight) {
  const std::uint32_t left = full_fine_weight - x_weight;
  const std::uint32_t up = full_fine_weight - y_weight;
  const std::uint32_t weights[4] = {left * up, x_weight * up, left * y_weight, x_weight * y_weight};
  const std::uint32_t pixels[4] = {top[first], top[first + 1], bottom[first], bottom[first + 1]};
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    std::uint32_t sum = 1u << 23;
    for (int i = 0; i < 4; ++i) sum += (pixels[i] >> shift & 0xFF) * weights[i];
    out |= (sum >> 24) << shift;
  }
  return out;
}

// Floor division by a positive divisor.
long long floor_div(long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The taps of `count` output pixels along an axis of `source_size` pixels
// upscaled by `factor`. A linear filter samples the upscaled picture at each
// output pixel's centre, u = (i + 0.5) * upscaled / count - 0.5 upscaled
// pixels, between upscaled pixels floor(u) and floor(u) + 1, clamped at the
// edges. Those two are copies of one source pixel except where floor(u) is
// the last copy of its source pixel: only there does the output blend.
std::vector<Tap> axis_taps(int count, int source_size, int factor) {
  const long long upscaled = static_cast<long long>(source_size) * factor;
  const long long denominator = 2LL * count;
  std::vector<Tap> taps(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    // u = numerator / denominator, kept exact in integers.
    const long long numerator = (2LL * i + 1) * upscaled - count;
    const long long left = floor_div(numerator, denominator);
    const long long fraction = numerator - left * denominator;
    const auto rounded = [&](std::uint32_t full) {
      return static_cast<std::uint32_t>((fraction * 2 * full + denominator) / (2 * denominator));
    };
    Tap tap{static_cast<int>(left / factor), rounded(full_weight), rounded(full_fine_weight)};
    if (left < 0) {
      tap = {};
    } else if (left >= upscaled - 1) {
      tap = {source_size - 1, 0, 0};
    } else if (left % factor != factor - 1 || tap.weight == 0) {
      tap.weight = tap.fine_weight = 0;
    } else if (tap.weight == full_weight) {
      tap = {tap.first + 1, 0, 0};
    }
    taps[static_cast<std::size_t>(i)] = tap;
  }
  return taps;
}

// Whether rows of width pixels, pitch apart, fit in size pixels.
bool rows_fit(std::size_t size, int width, int height, std::size_t pitch) {
  const auto w = static_cast<std::size_t>(width);
  const auto rows_before_last = static_cast<std::size_t>(height - 1);
  if (pitch < w || size < w) return false;
  return rows_before_last == 0 || pitch <= (size - w) / rows_before_last;
}

// Where the output pixels that read each source pixel begin and end along
// an axis: a tap reads pixel first, and first + 1 when it blends. Taps never
// step back along the axis, so the pixels reading any of the source pixels
// first..end-1 are the run begin[first]..end[end] (tables of source_size + 1).
SharpScaler::Reach axis_reach(const std::vector<Tap>& taps, int source_size) {
  SharpScaler::Reach reach;
  for (int s = 0; s <= source_size; ++s) {
    const auto begin = std::partition_point(taps.begin(), taps.end(), [s](const Tap& t) {
      return t.first + (t.weight != 0 ? 1 : 0) < s;
    });
    const auto end =
        std::partition_point(taps.begin(), taps.end(), [s](const Tap& t) { return t.first < s; });
    reach.begin.push_back(static_cast<int>(begin - taps.begin()));
    reach.end.push_back(static_cast<int>(end - taps.begin()));
  }
  return reach;
}

}  // namespace

void SharpScaler::build_tables(UpscaleFactors factors, int width, int height) {
  if (factors == factors_ && width == width_ && height == height_) return;
  factors_ = factors;
  width_ = width;
  height_ = height;
  column_taps_ = axis_taps(width, pc::screen_width, factors.x);
  column_source_.resize(column_taps_.size());
  seams_.clear();
  for (std::size_t x = 0; x < column_taps_.size(); ++x) {
    column_source_[x] = static_cast<std::uint16_t>(column_taps_[x].first);
    if (column_taps_[x].weight != 0) seams_.push_back({static_cast<int>(x), column_taps_[x]});
  }
  row_taps_ = axis_taps(height, pc::screen_height, factors.y);
  column_reach_ = axis_reach(column_taps_, pc::screen_width);
  row_reach_ = axis_reach(row_taps_, pc::screen_height);
  for (auto& row : scaled_rows_) row.assign(static_cast<std::size_t>(width), 0);
}

// Source row `row` at the output width, columns first_column..end_column-1,
// scaled once per call: the nearest source pixel for every column, then the
// seams blended over them. The buffer holding `keep` is left alone.
const std::uint32_t* SharpScaler::scaled_row(std::span<const std::uint32_t> source, int row,
                                             int keep, int first_column, int end_column) {
  for (int b = 0; b < 2; ++b) {
    if (scaled_row_index_[b] == row) return scaled_rows_[b].data();
  }
  // Rows are asked for top to bottom: the older buffer goes.
  int victim = scaled_row_index_[0] <= scaled_row_index_[1] ? 0 : 1;
  if (scaled_row_index_[victim] == keep) victim = 1 - victim;
  std::uint32_t* out = scaled_rows_[victim].data();
  const std::uint32_t* in = source.data() + static_cast<std::size_t>(row) * pc::screen_width;
  for (int x = first_column; x < end_column; ++x) out[x] = in[column_source_[x]];
  for (const Seam& seam : seams_in(first_column, end_column)) {
    out[seam.column] = blend(in[seam.tap.first], in[seam.tap.first + 1], seam.tap.weight);
  }
  scaled_row_index_[victim] = row;
  return out;
}

std::span<const SharpScaler::Seam> SharpScaler::seams_in(int first_column, int end_column) const {
  const auto by_column = [](const Seam& seam, int column) { return seam.column < column; };
  const auto begin = std::lower_bound(seams_.begin(), seams_.end(), first_column, by_column);
  const auto end = std::lower_bound(begin, seams_.end(), end_column, by_column);
  return {seams_.data() + (begin - seams_.begin()), static_cast<std::size_t>(end - begin)};
}

bool SharpScaler::prepare(std::span<const std::uint32_t> source, UpscaleFactors& factors,
                          std::span<std::uint32_t> out, int& width, int& height,
                          std::size_t pitch) {
  if (source.size() < pc::frame_buffer_size || width < 1 || height < 1) return false;
  width = std::min(width, max_sharp_scale_size);
  height = std::min(height, max_sharp_scale_size);
  if (!rows_fit(out.size(), width, height, pitch)) return false;
  factors = {std::clamp(factors.x, 1, max_upscale_factor),
             std::clamp(factors.y, 1, max_upscale_factor)};
  build_tables(factors, width, height);
  return true;
}

// The output pixels of `window` (inside width_ x height_), each from its taps.
void SharpScaler::scale_window(std::span<const std::uint32_t> source, std::span<std::uint32_t> out,
                               std::size_t pitch, const ScreenRect& window) {
  // The source may be new since the last call.
  scaled_row_index_[0] = scaled_row_index_[1] = -1;
  const int first_column = window.x, end_column = window.x + window.w;
  const auto count = static_cast<std::size_t>(window.w);
  const std::span<const Seam> seams = seams_in(first_column, end_column);
  for (int y = window.y; y < window.y + window.h; ++y) {
    const Tap tap = row_taps_[static_cast<std::size_t>(y)];
    std::uint32_t* dest = out.data() + static_cast<std::size_t>(y) * pitch;
    const std::uint32_t* above = scaled_row(source, tap.first, -1, first_column, end_column);
    if (tap.weight == 0) {
      std::memcpy(dest + first_column, above + first_column, count * sizeof(std::uint32_t));
      continue;
    }
    const std::uint32_t* below =
        scaled_row(source, tap.first + 1, tap.first, first_column, end_column);
    blend_rows(above + first_column, below + first_column, dest + first_column, count, tap.weight);
    const std::uint32_t* top =
        source.data() + static_cast<std::size_t>(tap.first) * pc::screen_width;
    for (const Seam& seam : seams) {
      dest[seam.column] = blend_corner(top, top + pc::screen_width, seam.tap.first,
                                       seam.tap.fine_weight, tap.fine_weight);
    }
  }
}

bool SharpScaler::scale(std::span<const std::uint32_t> source, UpscaleFactors factors,
                        std::span<std::uint32_t> out, int width, int height, std::size_t pitch) {
  if (!prepare(source, factors, out, width, height, pitch)) return false;
  scale_window(source, out, pitch, {0, 0, width, height});
  return true;
}

ScreenRect SharpScaler::scale_area(std::span<const std::uint32_t> source, UpscaleFactors factors,
                                   std::span<std::uint32_t> out, int width, int height,
                                   std::size_t pitch, const ScreenRect& changed) {
  // In 64 bits: x + w of any two ints fits.
  const auto cut = [](int from, int size, int limit) {
    const long long end = static_cast<long long>(from) + std::max(size, 0);
    return std::pair{std::clamp(from, 0, limit),
                     static_cast<int>(std::clamp<long long>(end, 0, limit))};
  };
  const auto [x0, x1] = cut(changed.x, changed.w, pc::screen_width);
  const auto [y0, y1] = cut(changed.y, changed.h, pc::screen_height);
  if (x0 >= x1 || y0 >= y1) return {};
  if (!prepare(source, factors, out, width, height, pitch)) return {};
  const auto reach = [](const Reach& r, int first, int end) {
    return std::pair{r.begin[static_cast<std::size_t>(first)],
                     r.end[static_cast<std::size_t>(end)]};
  };
  const auto [first_column, end_column] = reach(column_reach_, x0, x1);
  const auto [first_row, end_row] = reach(row_reach_, y0, y1);
  const ScreenRect window{first_column, first_row, end_column - first_column, end_row - first_row};
  if (window.w <= 0 || window.h <= 0) return {};
  scale_window(source, out, pitch, window);
  return window;
}

}  // namespace hosts
