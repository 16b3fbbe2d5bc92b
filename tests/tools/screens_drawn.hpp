// The screens a program draws, taken by driving it as a host does, without
// the tool: what the recordings are checked against.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "mode13/hosts/headless/headless_display.hpp"
#include "mode13/hosts/shared/keymap.hpp"
#include "mode13/hosts/shared/programs.hpp"
#include "mode13/images/capture.hpp"
#include "mode13/images/gif_image.hpp"
#include "mode13/pc/clock.hpp"
#include "mode13/pc/host/display.hpp"
#include "mode13/pc/host/keyboard.hpp"
#include "mode13/pc/host/machine.hpp"
#include "mode13/pc/keyboard.hpp"
#include "mode13/tools/builtin_programs.hpp"

namespace mode13_test {

struct TypedKey {
  long frame;
  std::string name;
};

// The screens a program draws, taken by driving it as a host does, without
// the tool: screen 0 after start-up, then one after each frame, the keys
// typed before their frame's poll.
inline std::vector<std::vector<std::uint32_t>> screens_drawn(const std::string& name, long screens,
                                                             const std::string& clock,
                                                             const std::vector<TypedKey>& keys) {
  const pc::Program& program = *mode13::find_program(mode13::builtin_programs(), name);
  pc::reset_machine();
  hosts::HeadlessDisplay display;
  pc::install_display(&display);
  pc::use_virtual_retrace(true);
  pc::set_fixed_clock(pc::parse_clock(clock.c_str()));
  std::vector<std::vector<std::uint32_t>> shown;
  const auto take = [&] {
    const mode13::Capture screen = mode13::capture_screen();
    shown.push_back(
        mode13::gif::shown_colours(screen.pixels, mode13::gif::colour_lookup(screen.dac)));
  };
  EXPECT_EQ(program.start(), std::nullopt);
  take();
  for (long frame = 1; frame < screens; ++frame) {
    for (const auto& key : keys) {
      if (key.frame == frame) pc::type_key(*hosts::key_word_from_name(key.name));
    }
    EXPECT_TRUE(program.frame());
    take();
  }
  pc::type_key(pc::key_escape);
  while (program.frame()) {
  }
  program.finish();
  pc::install_display(nullptr);
  return shown;
}

}  // namespace mode13_test
