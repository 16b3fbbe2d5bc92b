/*
 * Turns the three choice numbers in a Pen into library settings by looking them up in fixed
 * tables. The next functions step a number on and wrap it at the table's end, and the lookups take
 * the remainder again, so a table can change length without other edits here. Nothing is drawn, so
 * the caller must repaint the title bar after a change.
 */
#include "mode13/rastertour/pen.hpp"

#include <array>

#include "mode13/raster/surface.hpp"
#include "mode13/rastertour/colours.hpp"

namespace rastertour {
namespace {

constexpr std::array<std::int16_t, 8> colours{
    white,
    pal_ramp_color(Red, 12),
    pal_ramp_color(Yellow, 14),
    pal_ramp_color(Green, 12),
    pal_ramp_color(Cyan, 13),
    pal_ramp_color(Blue, 14),
    pal_ramp_color(Magenta, 12),
    pal_ramp_color(Orange, 12),
};

// Keeps a mode beside its name, so the title bar cannot show a name from another entry.
struct ModeChoice {
  std::int16_t mode;
  std::string_view name;
};
constexpr std::array<ModeChoice, 4> modes{{
    {raster::Replace, "Replace"},
    {raster::And, "And"},
    {raster::Or, "Or"},
    {raster::Xor, "Xor"},
}};

// Bit 15 first: a set bit draws the line's next pixel.
constexpr std::array<std::uint16_t, 4> styles{0xFFFF, 0xF0F0, 0xCCCC, 0xFF18};

template <class Table>
int next_of(int choice, const Table& table) {
  // Wraps to the first entry: with four entries, choice 3 becomes 4 % 4 = 0.
  return (choice + 1) % static_cast<int>(table.size());
}

}  // namespace

std::int16_t pen_colour(const Pen& pen) {
  return colours[static_cast<std::size_t>(pen.colour_choice) % colours.size()];
}
std::int16_t pen_write_mode(const Pen& pen) {
  return modes[static_cast<std::size_t>(pen.mode_choice) % modes.size()].mode;
}
std::uint16_t pen_line_style(const Pen& pen) {
  return styles[static_cast<std::size_t>(pen.style_choice) % styles.size()];
}
std::string_view pen_mode_name(const Pen& pen) {
  return modes[static_cast<std::size_t>(pen.mode_choice) % modes.size()].name;
}

void next_colour(Pen& pen) { pen.colour_choice = next_of(pen.colour_choice, colours); }
void next_write_mode(Pen& pen) { pen.mode_choice = next_of(pen.mode_choice, modes); }
void next_line_style(Pen& pen) { pen.style_choice = next_of(pen.style_choice, styles); }

}  // namespace rastertour
