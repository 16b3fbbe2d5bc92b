/*
 * Turns words into pixel modes and colour depths by exact, case-sensitive comparison, so "Kitty"
 * or an empty name gives nullopt.
 */
#include "mode13/hosts/terminal/terminal_picture.hpp"

namespace hosts {

std::optional<TerminalPixels> terminal_pixels_from_name(std::string_view name) {
  if (name == "symbols") return TerminalPixels::symbols;
  if (name == "sixels") return TerminalPixels::sixels;
  if (name == "kitty") return TerminalPixels::kitty;
  return std::nullopt;
}

// COLORTERM's other word for true colour, 24bit, is no name here and gives nullopt.
std::optional<TerminalColours> terminal_colours_from_name(std::string_view name) {
  if (name == "truecolor") return TerminalColours::true_colour;
  if (name == "256") return TerminalColours::indexed_256;
  if (name == "16") return TerminalColours::indexed_16;
  if (name == "8") return TerminalColours::indexed_8;
  return std::nullopt;
}

}  // namespace hosts
