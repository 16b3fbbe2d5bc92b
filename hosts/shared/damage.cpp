#include "mode13/hosts/shared/damage.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hosts {
namespace {

constexpr std::size_t groups = FrameDamage::groups_per_row;
static_assert(groups < 64, "a row's groups are one bit each in a word");
constexpr std::size_t row_bytes = pc::screen_width;
constexpr std::size_t row_words = row_bytes / 64;  // 64 columns, one bit each, per word
static_assert(row_bytes % 64 == 0 && FrameDamage::group_width == 8);

// Eight bytes to eight bits, bit i set where byte i of v is not zero.
std::uint8_t nonzero_bytes(std::uint64_t v) {
  constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7Full;
  const std::uint64_t high = (((v & low7) + low7) | v) & ~low7;  // each byte's top bit
  return static_cast<std::uint8_t>((high >> 7) * 0x0102040810204080ull >> 56);
}

// A bit per column of a row, set where the column's byte differs: column x
// is bit x % 64 of word x / 64, so group g is byte g % 8 of word g / 8.
using ColumnBits = std::array<std::uint64_t, row_words>;

// Each function below gives the column bits of row now against row
// before, and copies now into before on the way: the bytes are at hand
// already, and the unchanged ones are rewritten as they were.
#if defined(__SSE2__)
// Sixteen columns compared at once, their bits taken in one instruction.
std::uint64_t keep16(const std::uint8_t* now, std::uint8_t* before) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(now));
  const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(before));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(before), x);
  return ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))) & 0xFFFFu;
}

// Whether a row is as it was: most rows of a frame are, and for them
// nothing is stored back, so the kept copy's lines stay clean in the cache.
bool same_row(const std::uint8_t* now, const std::uint8_t* before) {
  __m128i differ = _mm_setzero_si128();
  for (std::size_t at = 0; at < row_bytes; at += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(now + at));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(before + at));
    differ = _mm_or_si128(differ, _mm_xor_si128(x, y));
  }
  return _mm_movemask_epi8(_mm_cmpeq_epi8(differ, _mm_setzero_si128())) == 0xFFFF;
}

void compare_and_keep(const std::uint8_t* now, std::uint8_t* before, ColumnBits& bits) {
  if (same_row(now, before)) {
    bits = {};
    return;
  }
  for (std::size_t w = 0; w < row_words; ++w) {
    const std::size_t at = w * 64;
    bits[w] = keep16(now + at, before + at) | keep16(now + at + 16, before + at + 16) << 16 |
              keep16(now + at + 32, before + at + 32) << 32 |
              keep16(now + at + 48, before + at + 48) << 48;
  }
}
#else
// A group as a word whose low byte is its first pixel, on any byte order.
std::uint64_t group_at(const std::uint8_t* row, std::size_t g) {
  std::uint64_t v;
  std::memcpy(&v, row + g * sizeof v, sizeof v);
  if constexpr (std::endian::native == std::endian::big) {
    std::uint64_t r = 0;
    for (int b = 0; b < 8; ++b) r = r << 8 | ((v >> (8 * b)) & 0xFF);
    v = r;
  }
  return v;
}

void compare_and_keep(const std::uint8_t* now, std::uint8_t* before, ColumnBits& bits) {
  for (std::size_t w = 0; w < row_words; ++w) {
    std::uint64_t word = 0;
    for (std::size_t g = 0; g < 8; ++g) {
      const std::size_t at = w * 8 + g;
      word |= static_cast<std::uint64_t>(nonzero_bytes(group_at(now, at) ^ group_at(before, at)))
              << (8 * g);
    }
    bits[w] = word;
  }
  std::memcpy(before, now, row_bytes);
}
#endif

// Bit g set where group g holds a set column bit.
std::uint64_t changed_groups(const ColumnBits& bits) {
  std::uint64_t result = 0;
  for (std::size_t w = 0; w < row_words; ++w) {
    result |= static_cast<std::uint64_t>(nonzero_bytes(bits[w])) << (8 * w);
  }
  return result;
}

// One band compared: the columns that changed in any of its rows, and for
// each row the groups that changed in it.
struct BandDifference {
  ColumnBits columns;
  std::array<std::uint64_t, FrameDamage::band_height> row_groups;
};

// Compares a band of now with before and leaves before as now.
void compare_band(const std::uint8_t* now, std::uint8_t* before, BandDifference& d) {
  d.columns = {};
  for (std::size_t y = 0; y < FrameDamage::band_height; ++y) {
    const std::size_t at = y * row_bytes;
    ColumnBits bits;
    compare_and_keep(now + at, before + at, bits);
    std::uint64_t any = 0;
    for (std::size_t w = 0; w < row_words; ++w) {
      d.columns[w] |= bits[w];
      any |= bits[w];
    }
    d.row_groups[y] = any == 0 ? 0 : changed_groups(bits);
  }
}

// Group g's eight column bits.
std::uint8_t group_columns(const ColumnBits& columns, std::size_t g) {
  return static_cast<std::uint8_t>(columns[g / 8] >> (8 * (g % 8)));
}

// Bits first..end-1 set.
std::uint64_t bit_range(std::size_t first, std::size_t end) {
  return ((std::uint64_t{1} << end) - 1) & ~((std::uint64_t{1} << first) - 1);
}

// The changed pixels of groups first..end-1 of a band starting at row top.
ScreenRect run_box(const BandDifference& d, std::size_t first, std::size_t end, int top) {
  const std::uint64_t run = bit_range(first, end);
  unsigned rows = 0;
  for (std::size_t y = 0; y < d.row_groups.size(); ++y) {
    if ((d.row_groups[y] & run) != 0) rows |= 1u << y;
  }
  const int first_row = std::countr_zero(rows);
  const int end_row = std::bit_width(rows);
  const int left = static_cast<int>(first) * FrameDamage::group_width +
                   std::countr_zero(group_columns(d.columns, first));
  const int right = static_cast<int>(end) * FrameDamage::group_width -
                    std::countl_zero(group_columns(d.columns, end - 1));
  return {left, top + first_row, right - left, end_row - first_row};
}

}  // namespace

const std::vector<ScreenRect>& FrameDamage::update(const pc::FrameBuffer& frame) {
  changed_.clear();
  if (!have_last_) {
    last_ = frame;
    have_last_ = true;
    changed_.push_back({0, 0, pc::screen_width, pc::screen_height});
    return changed_;
  }
  for (int band = 0; band < bands; ++band) {
    const std::size_t first_byte = static_cast<std::size_t>(band) * band_height * row_bytes;
    BandDifference d;
    compare_band(frame.data() + first_byte, last_.data() + first_byte, d);
    std::uint64_t runs = changed_groups(d.columns);
    while (runs != 0) {  // each run of changed groups, from the left
      const auto first = static_cast<std::size_t>(std::countr_zero(runs));
      const std::size_t end = first + static_cast<std::size_t>(std::countr_one(runs >> first));
      changed_.push_back(run_box(d, first, end, band * band_height));
      runs &= ~bit_range(0, end);
    }
  }
  return changed_;
}

}  // namespace hosts
