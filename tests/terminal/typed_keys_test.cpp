/*
 * Checks with made-up times that a typed key counts as held until hold_time has passed since it
 * was last typed. Times go in as arguments, so nothing sleeps; held keys are read back from the pc
 * machine, which is reset first.
 */
#include "mode13/hosts/terminal/typed_keys.hpp"

#include <gtest/gtest.h>

#include "mode13/pc/host/machine.hpp"
#include "mode13/pc/keyboard.hpp"

namespace {

using hosts::TypedKeys;
using namespace std::chrono_literals;

TEST(TypedKeys, AKeyTypedIsHeldForTheTypematicDelayAndRepeatsKeepItHeld) {
  pc::reset_machine();
  TypedKeys keys;
  const TypedKeys::Clock::time_point t0{};
  constexpr std::uint8_t a = 0x1E, b = 0x30;
  keys.typed(a, t0);
  keys.typed(b, t0 + 100ms);
  EXPECT_TRUE(pc::key_held(a));
  keys.let_go(t0 + TypedKeys::hold_time - 1ms);
  EXPECT_TRUE(pc::key_held(a));
  keys.typed(a, t0 + TypedKeys::hold_time - 1ms);  // a repeat
  // Here b is exactly hold_time old, so the limit itself already lets go.
  keys.let_go(t0 + TypedKeys::hold_time + 100ms);
  EXPECT_TRUE(pc::key_held(a)) << "a repeat holds it again";
  EXPECT_FALSE(pc::key_held(b)) << "typed once, let go after the delay";
  keys.let_go(t0 + 2 * TypedKeys::hold_time);
  EXPECT_FALSE(pc::key_held(a));
  keys.typed(0x80, t0);  // a release code is no key
  EXPECT_FALSE(pc::key_held(0x80));
}

}  // namespace
