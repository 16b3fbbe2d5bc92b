#include "mode13/hosts/shared/sharp_scale.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "mode13/pc/video.hpp"

namespace hosts {
namespace {

using Tap = SharpScaler::Tap;

// Where the scaler reads its 320 x 200 source pixels: 32-bit pixels as they
// stand, or the frame's colour indices through the colour lookup, so that
// no 32-bit copy of the frame needs to be kept.
struct ArgbSource {
  const std::uint32_t* pixels;
  std::uint32_t operator[](std::size_t i) const { return pixels[i]; }
};
struct IndexedSource {
  const std::uint8_t* indices;
  const std::uint32_t* lookup;
  std::uint32_t operator[](std::size_t i) const { return lookup[indices[i]]; }
};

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

// n pixels from src to dst. Most rows a changed part is made of are short,
// where calling the C library costs more than the copy.
void copy_pixels(std::uint32_t* __restrict dst, const std::uint32_t* __restrict src,
                 std::size_t n) {
  constexpr std::size_t chunk = 8;
  if (n < chunk || n > 64 * chunk) {
    std::memcpy(dst, src, n * sizeof(std::uint32_t));
    return;
  }
  std::size_t i = 0;
  for (; i + chunk <= n; i += chunk) std::memcpy(dst + i, src + i, chunk * sizeof(std::uint32_t));
  // The last chunk ends at the end, overlapping what is already there.
  if (i < n) std::memcpy(dst + n - chunk, src + n - chunk, chunk * sizeof(std::uint32_t));
}

// n pixels from src to dst, the cache lines dst covers whole written past
// the cache (the ends of the row, sharing lines with pixels not written, as
// any store); the stores are ordered before later ones by end_streaming().
void stream_pixels(std::uint32_t* __restrict dst, const std::uint32_t* __restrict src,
                   std::size_t n) {
#if defined(__SSE2__)
  constexpr std::size_t line = 64 / sizeof(std::uint32_t);
  const std::size_t misaligned = reinterpret_cast<std::uintptr_t>(dst) % 64 / sizeof(std::uint32_t);
  const std::size_t head = std::min(n, misaligned == 0 ? 0 : line - misaligned);
  if (n - head >= line) {
    copy_pixels(dst, src, head);
    std::size_t i = head;
    for (; i + line <= n; i += line) {
      for (std::size_t q = 0; q < line; q += 4) {
        _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i + q),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + q)));
      }
    }
    copy_pixels(dst + i, src + i, n - i);
    return;
  }
#endif
  copy_pixels(dst, src, n);
}

void end_streaming() {
#if defined(__SSE2__)
  _mm_sfence();
#endif
}

// n copies of one pixel, four at a time.
[[gnu::always_inline]] inline void fill_pixels(std::uint32_t* out, int n, std::uint32_t pixel) {
  if (n < 4) {
    for (int i = 0; i < n; ++i) out[i] = pixel;
    return;
  }
  const std::uint32_t four[4] = {pixel, pixel, pixel, pixel};
  int i = 0;
  for (; i + 4 <= n; i += 4) std::memcpy(out + i, four, sizeof four);
  if (i < n) std::memcpy(out + n - 4, four, sizeof four);  // overlapping the last four
}

// The four pixels around a crossing of seams, mixed by the fine weights
// across (x) and down (y); the four products sum to 2^24, and 255 times
// that, rounded, still fits 32 bits.
template <typename Source>
std::uint32_t blend_corner(const Source& source, std::size_t top, std::size_t first,
                           std::uint32_t x_weight, std::uint32_t y_weight) {
  const std::uint32_t left = full_fine_weight - x_weight;
  const std::uint32_t up = full_fine_weight - y_weight;
  const std::uint32_t weights[4] = {left * up, x_weight * up, left * y_weight, x_weight * y_weight};
  const std::size_t bottom = top + pc::screen_width;
  const std::uint32_t pixels[4] = {source[top + first], source[top + first + 1],
                                   source[bottom + first], source[bottom + first + 1]};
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
  // Taps never step back, so the columns nearest to a source pixel are a run.
  column_run_.assign(pc::screen_width + 1, width);
  for (std::size_t x = column_taps_.size(); x-- > 0;) {
    const int first = column_taps_[x].first;
    column_source_[x] = static_cast<std::uint16_t>(first);
    for (int s = first; s >= 0 && column_run_[static_cast<std::size_t>(s)] > static_cast<int>(x);
         --s) {
      column_run_[static_cast<std::size_t>(s)] = static_cast<int>(x);
    }
  }
  for (std::size_t x = 0; x < column_taps_.size(); ++x) {
    if (column_taps_[x].weight != 0) seams_.push_back({static_cast<int>(x), column_taps_[x]});
  }
  row_taps_ = axis_taps(height, pc::screen_height, factors.y);
  column_reach_ = axis_reach(column_taps_, pc::screen_width);
  row_reach_ = axis_reach(row_taps_, pc::screen_height);
  for (auto& row : scaled_rows_) row.assign(static_cast<std::size_t>(width), 0);
  if (reader_ == PictureReader::another_process) {
    blended_row_.assign(static_cast<std::size_t>(width), 0);
  }
}

// Source row `row` at the output width, columns first_column..end_column-1,
// into out from out[0] on: each source pixel once, repeated over the run of
// columns nearest to it, then the seams blended over them. From the start
// of the buffer whatever the columns, so that the parts of a frame, one
// after another, all use the same few lines of it, which stay in the cache.
template <typename Source>
void SharpScaler::scale_row(Source source, int row, std::uint32_t* out, int first_column,
                            int end_column, std::span<const Seam> seams) const {
  const std::size_t in = static_cast<std::size_t>(row) * pc::screen_width;
  if (factors_.x < 4) {
    // Runs this short cost more to walk than reading each column's pixel.
    for (int x = first_column; x < end_column; ++x) {
      out[x - first_column] = source[in + column_source_[static_cast<std::size_t>(x)]];
    }
  } else {
    const int last_source = column_source_[static_cast<std::size_t>(end_column - 1)];
    for (int s = column_source_[static_cast<std::size_t>(first_column)]; s <= last_source; ++s) {
      const int begin = std::max(column_run_[static_cast<std::size_t>(s)], first_column);
      const int end = std::min(column_run_[static_cast<std::size_t>(s) + 1], end_column);
      fill_pixels(out + (begin - first_column), end - begin,
                  source[in + static_cast<std::size_t>(s)]);
    }
  }
  for (const Seam& seam : seams) {
    const auto first = in + static_cast<std::size_t>(seam.tap.first);
    out[seam.column - first_column] = blend(source[first], source[first + 1], seam.tap.weight);
  }
}

std::span<const SharpScaler::Seam> SharpScaler::seams_in(int first_column, int end_column) const {
  const auto by_column = [](const Seam& seam, int column) { return seam.column < column; };
  const auto begin = std::lower_bound(seams_.begin(), seams_.end(), first_column, by_column);
  const auto end = std::lower_bound(begin, seams_.end(), end_column, by_column);
  return {seams_.data() + (begin - seams_.begin()), static_cast<std::size_t>(end - begin)};
}

bool SharpScaler::prepare(UpscaleFactors& factors, std::span<std::uint32_t> out, int& width,
                          int& height, std::size_t pitch) {
  if (width < 1 || height < 1) return false;
  width = std::min(width, max_sharp_scale_size);
  height = std::min(height, max_sharp_scale_size);
  if (!rows_fit(out.size(), width, height, pitch)) return false;
  factors = {std::clamp(factors.x, 1, max_upscale_factor),
             std::clamp(factors.y, 1, max_upscale_factor)};
  build_tables(factors, width, height);
  return true;
}

// The output pixels of `window` (inside width_ x height_), each from its taps.
// Rows are made top to bottom, where the taps never step back: each source
// row is scaled once into one of two buffers, which the output rows copy or
// blend.
template <typename Source>
void SharpScaler::scale_window(Source source, std::span<std::uint32_t> out, std::size_t pitch,
                               const ScreenRect& window) {
  const int first_column = window.x, end_column = window.x + window.w;
  const auto count = static_cast<std::size_t>(window.w);
  const std::span<const Seam> seams = seams_in(first_column, end_column);
  std::uint32_t* upper = scaled_rows_[0].data();
  std::uint32_t* lower = scaled_rows_[1].data();
  int upper_row = -1, lower_row = -1;
  for (int y = window.y; y < window.y + window.h; ++y) {
    const Tap tap = row_taps_[static_cast<std::size_t>(y)];
    if (tap.first != upper_row) {
      if (tap.first == lower_row) {
        std::swap(upper, lower);
        std::swap(upper_row, lower_row);
      } else {
        scale_row(source, tap.first, upper, first_column, end_column, seams);
        upper_row = tap.first;
      }
    }
    std::uint32_t* dest = out.data() + static_cast<std::size_t>(y) * pitch + first_column;
    if (tap.weight == 0) {
      put_row(dest, upper, count);
      continue;
    }
    if (lower_row != tap.first + 1) {
      scale_row(source, tap.first + 1, lower, first_column, end_column, seams);
      lower_row = tap.first + 1;
    }
    // Blended where it is read from, unless it goes to the cache anyway.
    std::uint32_t* blended = reader_ == PictureReader::this_process ? dest : blended_row_.data();
    blend_rows(upper, lower, blended, count, tap.weight);
    const std::size_t top = static_cast<std::size_t>(tap.first) * pc::screen_width;
    for (const Seam& seam : seams) {
      blended[seam.column - first_column] =
          blend_corner(source, top, static_cast<std::size_t>(seam.tap.first), seam.tap.fine_weight,
                       tap.fine_weight);
    }
    if (blended != dest) put_row(dest, blended, count);
  }
  if (reader_ == PictureReader::another_process) end_streaming();
}

void SharpScaler::put_row(std::uint32_t* dest, const std::uint32_t* row, std::size_t count) const {
  if (reader_ == PictureReader::another_process) {
    stream_pixels(dest, row, count);
  } else {
    copy_pixels(dest, row, count);
  }
}

bool SharpScaler::scale(std::span<const std::uint32_t> source, UpscaleFactors factors,
                        std::span<std::uint32_t> out, int width, int height, std::size_t pitch) {
  if (source.size() < pc::frame_buffer_size) return false;
  return scale_all(ArgbSource{source.data()}, factors, out, width, height, pitch);
}

bool SharpScaler::scale(const pc::FrameBuffer& frame, const ColourLookup& lookup,
                        UpscaleFactors factors, std::span<std::uint32_t> out, int width, int height,
                        std::size_t pitch) {
  return scale_all(IndexedSource{frame.data(), lookup.data()}, factors, out, width, height, pitch);
}

ScreenRect SharpScaler::scale_area(std::span<const std::uint32_t> source, UpscaleFactors factors,
                                   std::span<std::uint32_t> out, int width, int height,
                                   std::size_t pitch, const ScreenRect& changed) {
  if (source.size() < pc::frame_buffer_size) return {};
  return scale_part(ArgbSource{source.data()}, factors, out, width, height, pitch, changed);
}

ScreenRect SharpScaler::scale_area(const pc::FrameBuffer& frame, const ColourLookup& lookup,
                                   UpscaleFactors factors, std::span<std::uint32_t> out, int width,
                                   int height, std::size_t pitch, const ScreenRect& changed) {
  return scale_part(IndexedSource{frame.data(), lookup.data()}, factors, out, width, height, pitch,
                    changed);
}

template <typename Source>
bool SharpScaler::scale_all(const Source& source, UpscaleFactors factors,
                            std::span<std::uint32_t> out, int width, int height,
                            std::size_t pitch) {
  if (!prepare(factors, out, width, height, pitch)) return false;
  scale_window(source, out, pitch, {0, 0, width, height});
  return true;
}

template <typename Source>
ScreenRect SharpScaler::scale_part(const Source& source, UpscaleFactors factors,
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
  if (!prepare(factors, out, width, height, pitch)) return {};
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
