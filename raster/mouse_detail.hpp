// The mouse module's state and seams, for the library's own sources and
// its tests. Not part of the library's interface for programs.
#pragma once

#include <array>
#include <cstdint>

#include "mode13/pc/mouse.hpp"

namespace raster::detail {

// The software interrupt behind gr_call_interrupt, replaceable by tests: it
// gets the loaded registers and answers whether a service took the call.
using InterruptService = bool (*)(std::uint8_t number, pc::MouseRegisters& registers);
extern InterruptService interrupt_service;
bool pc_interrupt(std::uint8_t number, pc::MouseRegisters& registers);  // the default

// What DS holds in the program itself (IntRegs::ds of 0xFFFF keeps it).
inline constexpr std::uint16_t program_data_segment = 0x1000;

struct PointerState {
  std::int16_t x = 0, y = 0;             // position, library coordinates
  std::int16_t hot_x = 0, hot_y = 0;     // image pixel on the position, from its bottom-left
  std::array<std::uint8_t, 64> image{};  // a copy; all transparent until a shape is set
  std::int16_t shown = 0;
  std::array<std::uint8_t, 64> saved{};  // background of the last saved rectangle
};
extern PointerState pointer;

// The pointer and the IntRegs block back to their program-load state.
void reset_pointer_and_registers();

}  // namespace raster::detail
