#include "hosts/shared/damage.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace hosts {
namespace {

constexpr std::size_t groups = FrameDamage::groups_per_row;
static_assert(groups % 4 == 0);
constexpr std::size_t row_bytes = pc::screen_width;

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

// One band compared: per group, the XOR of old and new ORed over the band's
// rows (its bytes say which columns changed) and a bit per changed row.
struct BandDifference {
  std::array<std::uint64_t, groups> columns{};
  std::array<std::uint8_t, groups> rows{};
};

// Rows that did not change, most of them in most frames, are passed over
// by the C library's compare, which is several times faster than the
// group-by-group pass.
void compare_band(const std::uint8_t* now, const std::uint8_t* before, BandDifference& d) {
  for (int y = 0; y < FrameDamage::band_height; ++y) {
    const std::uint8_t* a = now + static_cast<std::size_t>(y) * row_bytes;
    const std::uint8_t* b = before + static_cast<std::size_t>(y) * row_bytes;
    if (std::memcmp(a, b, row_bytes) == 0) continue;
    // A changed row mostly changed in a few places: four groups are
    // tested at once before any is looked at alone.
    for (std::size_t g = 0; g < groups; g += 4) {
      std::uint64_t x[4];
      for (std::size_t i = 0; i < 4; ++i) x[i] = group_at(a, g + i) ^ group_at(b, g + i);
      if ((x[0] | x[1] | x[2] | x[3]) == 0) continue;
      for (std::size_t i = 0; i < 4; ++i) {
        d.columns[g + i] |= x[i];
        d.rows[g + i] |= static_cast<std::uint8_t>((x[i] != 0 ? 1u : 0u) << y);
      }
    }
  }
}

// The changed pixels of groups first..end-1 of a band starting at row top.
ScreenRect run_box(const BandDifference& d, std::size_t first, std::size_t end, int top) {
  unsigned rows = 0;
  for (std::size_t g = first; g < end; ++g) rows |= d.rows[g];
  const int first_row = std::countr_zero(rows);
  const int end_row = 32 - std::countl_zero(rows);
  const int left =
      static_cast<int>(first) * FrameDamage::group_width + std::countr_zero(d.columns[first]) / 8;
  const int right =
      static_cast<int>(end) * FrameDamage::group_width - std::countl_zero(d.columns[end - 1]) / 8;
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
    bool any = false;
    std::size_t g = 0;
    while (g < groups) {
      if (d.columns[g] == 0) {
        ++g;
        continue;
      }
      std::size_t end = g + 1;
      while (end < groups && d.columns[end] != 0) ++end;
      changed_.push_back(run_box(d, g, end, band * band_height));
      g = end;
      any = true;
    }
    // The whole band is copied: cheaper than picking out the runs.
    if (any)
      std::memcpy(last_.data() + first_byte, frame.data() + first_byte, band_height * row_bytes);
  }
  return changed_;
}

}  // namespace hosts
