// Reading fuzz input as the values the library's callers pass: coordinates
// and sizes that mostly lie near the screen, where the interesting cases
// are, with the whole 16-bit range and its edges still reachable.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace fuzz {

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : provider_(data, size) {}

  bool empty() { return provider_.remaining_bytes() == 0; }
  std::uint8_t byte() { return provider_.ConsumeIntegral<std::uint8_t>(); }
  bool flag() { return provider_.ConsumeBool(); }
  std::int16_t any16() { return provider_.ConsumeIntegral<std::int16_t>(); }
  std::uint16_t any_u16() { return provider_.ConsumeIntegral<std::uint16_t>(); }
  template <typename T>
  T in_range(T low, T high) {
    return provider_.ConsumeIntegralInRange<T>(low, high);
  }

  // A coordinate: around the screen, at an edge of the 16-bit range, or anywhere.
  std::int16_t coordinate() {
    static constexpr std::array<std::int16_t, 12> edges{-32768, -32767, -321, -320, -1,    0,
                                                        199,    200,    319,  320,  32766, 32767};
    switch (in_range(0, 7)) {
      case 0:
        return edges[in_range<std::size_t>(0, edges.size() - 1)];
      case 1:
        return any16();
      default:
        return in_range<std::int16_t>(-40, 360);
    }
  }

  // A width or height: small, around the screen size, or anything.
  std::int16_t extent() {
    switch (in_range(0, 7)) {
      case 0:
        return any16();
      case 1:
        return in_range<std::int16_t>(-2, 330);
      default:
        return in_range<std::int16_t>(-1, 40);
    }
  }

  // A buffer of exactly n bytes from the input, so that a read past its
  // end is a heap overflow the address checker sees.
  std::vector<std::uint8_t> bytes(std::size_t n) {
    std::vector<std::uint8_t> out = provider_.ConsumeBytes<std::uint8_t>(n);
    out.resize(n, 0x5A);
    return out;
  }

  // A buffer size: most often exactly what width x height needs, else near
  // it or anything up to max.
  std::size_t buffer_size(long needed, std::size_t max) {
    const long n = needed < 0 ? 0 : needed;
    switch (in_range(0, 3)) {
      case 0:
        return in_range<std::size_t>(0, max);
      case 1:
        return clamp_size(n + in_range(-2, 2), max);
      default:
        return clamp_size(n, max);
    }
  }

 private:
  static std::size_t clamp_size(long n, std::size_t max) {
    return static_cast<std::size_t>(std::clamp<long>(n, 0, static_cast<long>(max)));
  }

  FuzzedDataProvider provider_;
};

}  // namespace fuzz
