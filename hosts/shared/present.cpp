#include "mode13/hosts/shared/present.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hosts {
namespace {

// The first pixel of a group in the low byte, whatever the byte order.
[[maybe_unused]] constexpr std::uint64_t byte_swapped(std::uint64_t v) {
  std::uint64_t r = 0;
  for (int b = 0; b < 8; ++b) r = r << 8 | ((v >> (8 * b)) & 0xFF);
  return r;
}

// The 64 intensities as 8-bit values, so a lookup is built without division.
constexpr std::array<std::uint32_t, 64> levels = [] {
  std::array<std::uint32_t, 64> table{};
  for (std::uint8_t v = 0; v < 64; ++v) table[v] = pc::dac_to_8bit(v);
  return table;
}();

}  // namespace

ColourLookup colour_lookup(const pc::DacPalette& dac, ChannelOrder order) {
  ColourLookup lookup{};
  for (std::size_t i = 0; i < lookup.size(); ++i) {
    const std::uint32_t r = levels[dac[i].red & 0x3F];
    const std::uint32_t g = levels[dac[i].green & 0x3F];
    const std::uint32_t b = levels[dac[i].blue & 0x3F];
    if (order == ChannelOrder::argb) {
      lookup[i] = 0xFF000000u | r << 16 | g << 8 | b;
    } else if constexpr (std::endian::native == std::endian::little) {
      lookup[i] = 0xFF000000u | b << 16 | g << 8 | r;
    } else {
      lookup[i] = r << 24 | g << 16 | b << 8 | 0xFFu;
    }
  }
  return lookup;
}

namespace {

#if defined(__SSE2__)
static_assert(std::endian::native == std::endian::little);

// Four pixels from two pairs of indices, the first pixel of a pair in its
// low byte: the bytes of a pair come out of a register without a shift,
// and the four go out in one store.
__m128i four_pixels(const std::uint32_t* lookup, unsigned pair0, unsigned pair1) {
  const __m128i p0 = _mm_cvtsi32_si128(static_cast<int>(lookup[pair0 & 0xFF]));
  const __m128i p1 = _mm_cvtsi32_si128(static_cast<int>(lookup[pair0 >> 8]));
  const __m128i p2 = _mm_cvtsi32_si128(static_cast<int>(lookup[pair1 & 0xFF]));
  const __m128i p3 = _mm_cvtsi32_si128(static_cast<int>(lookup[pair1 >> 8]));
  return _mm_unpacklo_epi64(_mm_unpacklo_epi32(p0, p1), _mm_unpacklo_epi32(p2, p3));
}

// n indices from src through the lookup into dst.
void convert(const std::uint8_t* src, std::uint32_t* dst, std::size_t n,
             const ColourLookup& lookup) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint16_t pairs[4];  // one memory read for eight indices
    std::memcpy(pairs, src + i, sizeof pairs);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                     four_pixels(lookup.data(), pairs[0], pairs[1]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 4),
                     four_pixels(lookup.data(), pairs[2], pairs[3]));
  }
  for (; i < n; ++i) dst[i] = lookup[src[i]];
}
#else
// n indices from src through the lookup into dst.
void convert(const std::uint8_t* src, std::uint32_t* dst, std::size_t n,
             const ColourLookup& lookup) {
  // Eight indices per load: one memory read instead of eight, and the
  // lookups of a group do not wait on each other.
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t group;
    std::memcpy(&group, src + i, sizeof group);
    if constexpr (std::endian::native == std::endian::big) group = byte_swapped(group);
    dst[i + 0] = lookup[group & 0xFF];
    dst[i + 1] = lookup[(group >> 8) & 0xFF];
    dst[i + 2] = lookup[(group >> 16) & 0xFF];
    dst[i + 3] = lookup[(group >> 24) & 0xFF];
    dst[i + 4] = lookup[(group >> 32) & 0xFF];
    dst[i + 5] = lookup[(group >> 40) & 0xFF];
    dst[i + 6] = lookup[(group >> 48) & 0xFF];
    dst[i + 7] = lookup[group >> 56];
  }
  for (; i < n; ++i) dst[i] = lookup[src[i]];
}
#endif

// The colour table compared as the bytes it is, not entry by entry.
static_assert(std::has_unique_object_representations_v<pc::DacEntry>);
bool same_dac(const pc::DacPalette& a, const pc::DacPalette& b) {
  return std::memcmp(a.data(), b.data(), sizeof a) == 0;
}

// The changed parts of a frame, each joined to a part of the band above
// that it touches where the box around the two is hardly larger than both:
// scaled as one, the picture rows the two would share (where rows blend
// across the bands' edge) are made once, and the window gets one rectangle
// instead of two. Parts come band by band, so a box can keep growing down.
void join_across_bands(const std::vector<ScreenRect>& parts, std::vector<ScreenRect>& joined) {
  const auto area = [](const ScreenRect& r) { return static_cast<long>(r.w) * r.h; };
  joined.clear();
  for (const ScreenRect& r : parts) {
    bool taken = false;
    for (ScreenRect& above : joined) {
      if (above.y + above.h != r.y || above.x >= r.x + r.w || r.x >= above.x + above.w) continue;
      const int x0 = std::min(above.x, r.x);
      const int x1 = std::max(above.x + above.w, r.x + r.w);
      const ScreenRect box{x0, above.y, x1 - x0, r.y + r.h - above.y};
      if (4 * area(box) > 5 * (area(above) + area(r))) continue;
      above = box;
      taken = true;
      break;
    }
    if (!taken) joined.push_back(r);
  }
}

}  // namespace

void frame_to_argb(const pc::FrameBuffer& frame, const pc::DacPalette& dac,
                   std::span<std::uint32_t> out) {
  frame_through(frame, argb_lookup(dac), out);
}

void frame_through(const pc::FrameBuffer& frame, const ColourLookup& lookup,
                   std::span<std::uint32_t> out) {
  convert(frame.data(), out.data(), std::min(out.size(), frame.size()), lookup);
}

bool KeptLookup::update(const pc::DacPalette& dac) {
  if (have_dac_ && same_dac(dac, dac_)) return false;
  dac_ = dac;
  have_dac_ = true;
  lookup_ = colour_lookup(dac, order_);
  return true;
}

const std::vector<ScreenRect>& ArgbFrame::update(const pc::FrameBuffer& frame,
                                                 const pc::DacPalette& dac) {
  if (lookup_.update(dac)) damage_.reset();
  const std::vector<ScreenRect>& changed = damage_.update(frame);
  for (const ScreenRect& r : changed) {
    for (int y = r.y; y < r.y + r.h; ++y) {
      const std::size_t at = static_cast<std::size_t>(y) * pc::screen_width + r.x;
      convert(frame.data() + at, pixels_.data() + at, static_cast<std::size_t>(r.w),
              lookup_.lookup());
    }
  }
  whole_frame_ =
      changed.size() == 1 && changed[0] == ScreenRect{0, 0, pc::screen_width, pc::screen_height};
  return changed;
}

const std::vector<ScreenRect>& ScaledPicture::update(const pc::FrameBuffer& frame,
                                                     const pc::DacPalette& dac,
                                                     std::span<std::uint32_t> out, int width,
                                                     int height, std::size_t pitch,
                                                     UpscaleFactors factors, bool redraw) {
  changed_.clear();
  whole_picture_ = false;
  if (lookup_.update(dac)) damage_.reset();
  const std::vector<ScreenRect>& frame_changed = damage_.update(frame);
  const bool whole_frame =
      frame_changed.size() == 1 &&
      frame_changed[0] == ScreenRect{0, 0, pc::screen_width, pc::screen_height};
  redraw = redraw || out.data() != out_ || out.size() != out_size_ || width != width_ ||
           height != height_ || pitch != pitch_ || !(factors == factors_);
  if (redraw || whole_frame) {
    if (!scaler_.scale(frame, lookup_.lookup(), factors, out, width, height, pitch)) {
      out_ = nullptr;  // nothing there to build on
      return changed_;
    }
    out_ = out.data();
    out_size_ = out.size();
    width_ = width;
    height_ = height;
    pitch_ = pitch;
    factors_ = factors;
    whole_picture_ = true;
    changed_.push_back(
        {0, 0, std::min(width, max_sharp_scale_size), std::min(height, max_sharp_scale_size)});
    return changed_;
  }
  join_across_bands(frame_changed, joined_);
  for (const ScreenRect& r : joined_) {
    const ScreenRect area =
        scaler_.scale_area(frame, lookup_.lookup(), factors, out, width, height, pitch, r);
    if (area.w > 0 && area.h > 0) changed_.push_back(area);
  }
  return changed_;
}

}  // namespace hosts
