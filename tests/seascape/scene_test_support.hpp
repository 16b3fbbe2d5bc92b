// What the seascape tests share: a freshly booted machine with a headless
// display and a fixed clock, a reference of the random generator written
// from its definition, and screen access in library coordinates.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "mode13/hosts/headless/headless_display.hpp"
#include "mode13/pc/clock.hpp"
#include "mode13/pc/console.hpp"
#include "mode13/pc/host/display.hpp"
#include "mode13/pc/host/machine.hpp"
#include "mode13/pc/video.hpp"

namespace seascape_test {

// 13:45:00 gives the time text "13:45:00", whose byte sum, the seed, is 417.
inline constexpr const char* christmas_clock = "2024-12-25T13:45:00";
inline constexpr std::int16_t christmas_seed = 417;

// Park-Miller minimal standard: 16807 x S mod (2^31 - 1) in 64-bit
// arithmetic, with the result the generator hands out.
class ReferenceRandom {
 public:
  explicit ReferenceRandom(std::int32_t state) : state_(static_cast<std::uint32_t>(state)) {}
  // The low 16 bits of the new state, negated when negative (16-bit).
  std::int16_t next() {
    state_ = static_cast<std::uint32_t>(16807ull * state_ % 2147483647ull);
    const auto low = static_cast<std::int16_t>(state_ & 0xFFFF);
    return static_cast<std::int16_t>(low < 0 ? -low : low);
  }
  int below(int n) { return (next() & 0x7FFF) % n; }
  std::int32_t state() const { return static_cast<std::int32_t>(state_); }

 private:
  std::uint32_t state_;
};

// The pixel at column x, row y counted up from the bottom line.
inline std::uint8_t screen_at(int x, int y) {
  return pc::video_memory()[static_cast<std::size_t>((199 - y) * 320 + x)];
}

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::reset_machine();
    pc::install_display(&display_);
    pc::set_fixed_clock(pc::parse_clock(christmas_clock));
    pc::set_standard_error_sink([this](std::string_view text) {
      error_output_ += text;
      return true;
    });
  }
  void TearDown() override {
    pc::install_display(nullptr);
    pc::reset_machine();
  }

  hosts::HeadlessDisplay display_;
  std::string error_output_;
};

}  // namespace seascape_test
