// The emulated PC's state, shared by the platform's own sources only.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "mode13/pc/host/display.hpp"
#include "mode13/pc/keyboard.hpp"
#include "mode13/pc/mouse_state.hpp"
#include "mode13/pc/video.hpp"

namespace pc::detail {

struct KeyboardState {
  std::array<std::uint16_t, 16> ring{};  // 15 usable slots, as the BIOS has
  std::size_t head = 0;
  std::size_t tail = 0;
  std::uint8_t shift_flags = 0;
  std::optional<std::uint8_t> pending_scan_code;  // second half of an extended key
  std::bitset<scan_code_count> held;              // by scan code
};

struct DacPorts {
  std::uint8_t write_index = 0;
  std::uint8_t component = 0;  // 0 red, 1 green, 2 blue
};

struct Machine {
  DacPalette dac{};
  DacPorts dac_ports{};
  std::uint8_t video_mode = mode_text_80x25;
  int text_rows = 25;
  std::uint8_t startup_mode = mode_text_80x25;
  int startup_text_rows = 25;
  bool display_open = false;
  Display* display = nullptr;
  KeyboardState keyboard{};
  MouseState mouse{};
  std::optional<std::int64_t> fixed_clock;
  std::function<bool(std::string_view)> stderr_sink;
  bool virtual_retrace = false;
  std::uint64_t virtual_time_ns = 0;
  std::uint32_t frame_count = 0;  // wraps to 0 after FFFFFFFFh
};

Machine& machine();

}  // namespace pc::detail
