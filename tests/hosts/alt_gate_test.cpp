#include "mode13/hosts/shared/alt_gate.hpp"

#include <gtest/gtest.h>

namespace {

using hosts::AltGate;
using Clock = AltGate::Clock;
using std::chrono::milliseconds;

const Clock::time_point t0{};

TEST(AltGate, HeldAloneReachesTheProgramAfterTheGrace) {
  AltGate gate;
  gate.pressed(t0);
  EXPECT_FALSE(gate.seen(true, t0 + milliseconds(14)));
  EXPECT_TRUE(gate.seen(true, t0 + AltGate::grace));
  EXPECT_TRUE(gate.seen(true, t0 + milliseconds(900)));
  EXPECT_FALSE(gate.seen(false, t0 + milliseconds(914)));
}

TEST(AltGate, AShortTapShowsForOneFrame) {
  AltGate gate;
  gate.pressed(t0);  // pressed and let go between two frames
  EXPECT_TRUE(gate.seen(false, t0 + milliseconds(14)));
  EXPECT_FALSE(gate.seen(false, t0 + milliseconds(28)));
}

TEST(AltGate, AHostShortcutKeepsAltFromTheProgramUntilLetGo) {
  AltGate gate;
  gate.pressed(t0);
  EXPECT_FALSE(gate.seen(true, t0 + milliseconds(100)));
  gate.host_key();  // Enter
  EXPECT_FALSE(gate.seen(true, t0 + milliseconds(500)));
  EXPECT_FALSE(gate.seen(false, t0 + milliseconds(600)));  // no tap on release either
  gate.pressed(t0 + milliseconds(700));                    // a fresh press is gated again
  EXPECT_TRUE(gate.seen(true, t0 + milliseconds(700) + AltGate::grace));
}

TEST(AltGate, AProgramKeyMakesAltTheProgramsAtOnce) {
  AltGate gate;
  gate.pressed(t0);
  gate.program_key();  // Alt+Q
  EXPECT_TRUE(gate.seen(true, t0 + milliseconds(14)));
  gate.host_key();  // a shortcut still takes it: the program sees Alt let go
  EXPECT_FALSE(gate.seen(true, t0 + milliseconds(28)));
}

TEST(AltGate, AltHeldAcrossAFocusChangeIsTheDesktops) {
  AltGate gate;
  gate.focus_changed();  // Alt+Tab back into the window, Alt still down
  EXPECT_FALSE(gate.seen(true, t0));
  EXPECT_FALSE(gate.seen(true, t0 + milliseconds(900)));
  EXPECT_FALSE(gate.seen(false, t0 + milliseconds(950)));
}

}  // namespace
