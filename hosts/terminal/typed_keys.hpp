// A terminal tells what was typed, never when a key goes down or up. For
// the held-keys map (pc::key_held) each key typed counts as held for a
// while afterwards, as long as a keyboard's typematic delay: a key held
// down keeps typing repeats, so it stays held until a little after it is
// let go, and a key tapped is held for that while.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

#include "mode13/pc/keyboard.hpp"

namespace hosts {

class TypedKeys {
 public:
  using Clock = std::chrono::steady_clock;
  // The BIOS's typematic delay as a PC starts, and most desktops' own.
  static constexpr std::chrono::milliseconds hold_time{500};

  // The key went down at now (again, for a repeat).
  void typed(std::uint8_t scan_code, Clock::time_point now);
  // Lets go of every key last typed hold_time or longer before now.
  void let_go(Clock::time_point now);

 private:
  std::array<std::optional<Clock::time_point>, pc::scan_code_count> typed_at_{};
};

}  // namespace hosts
