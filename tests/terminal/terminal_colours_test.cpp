/*
 * Checks how the number of colours a terminal can show is worked out from its terminfo entry, its
 * environment and what tmux reports. terminfo_entry() builds compiled entries in memory, so the
 * results don't depend on the terminfo database installed. Later tests give colours_from_clues()
 * its clues directly, and cover the lookups of names and environment variables. An empty optional
 * means unknown, which is kept apart from a plain no.
 */
#include "mode13/hosts/terminal/terminal_colours.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace hosts {
namespace {

// A compiled terminfo entry: `colors` as its only standard number, and
// extended flags (name, value) after the standard part when given.
std::string terminfo_entry(long colours, const std::vector<std::pair<std::string, int>>& flags,
                           bool wide_numbers = false) {
  std::string out;
  const auto word = [&](int v) {
    // Words are 16 bits, low byte first. The absent value -1 becomes FF FF.
    const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
  };
  const std::string names = "test|a test terminal";
  // The octal magic number tells the reader how wide the numbers are: 01036 for 32 bits, 0432 for
  // 16.
  word(wide_numbers ? 01036 : 0432);
  word(static_cast<int>(names.size() + 1));
  word(0);   // booleans
  word(14);  // numbers, colors the last
  word(0);   // strings
  word(0);   // string table
  out += names;
  out.push_back('\0');
  // Numbers must start at an even offset. The 12 header bytes, 20 of names and the NUL make 33, so
  // one byte of padding follows.
  if (out.size() % 2) out.push_back('\0');
  for (int i = 0; i < 14; ++i) {
    const long v = i == 13 ? colours : -1;
    if (wide_numbers) {
      // Low half first: 2^24 is written as the words 0 and 256.
      word(static_cast<int>(v & 0xFFFF));
      word(static_cast<int>(v >> 16));
    } else {
      word(static_cast<int>(v));
    }
  }
  if (flags.empty()) return out;
  std::string table;
  for (const auto& [name, value] : flags) table += name + '\0';
  // The extended header counts flags, numbers, strings and table entries, then gives the table's
  // size in bytes.
  word(static_cast<int>(flags.size()));
  word(0);
  word(0);
  word(static_cast<int>(flags.size()));
  word(static_cast<int>(table.size()));
  for (const auto& [name, value] : flags) out.push_back(static_cast<char>(value));
  if (out.size() % 2) out.push_back('\0');
  int offset = 0;
  for (const auto& [name, value] : flags) {
    // Offsets count from the start of the name table, NULs included: after AX at 0, RGB is at 3.
    word(offset);
    offset += static_cast<int>(name.size() + 1);
  }
  return out + table;
}

TEST(Terminfo, DirectColourFromTheRgbOrTcFlagOrTheColourCount) {
  // The entry cut to 40 bytes ends inside the numbers, which start at 34, so its header promises
  // more than is there.
  const struct {
    std::string entry;
    std::optional<bool> want;
    const char* what;
  } cases[] = {
      {terminfo_entry(256, {{"AX", 1}, {"RGB", 1}}), true, "RGB"},
      {terminfo_entry(256, {{"Tc", 1}}), true, "Tc"},
      {terminfo_entry(256, {{"RGB", 0}, {"XT", 1}}), false, "RGB absent"},
      {terminfo_entry(256, {}), false, "no extended part"},
      {terminfo_entry(1L << 24, {}, true), true, "2^24 colours"},
      {terminfo_entry(256, {{"RGB", 1}}).substr(0, 40), std::nullopt, "cut short"},
      {"\x1a\x02garbage", std::nullopt, "no entry"},
      {"", std::nullopt, "empty"},
  };
  for (const auto& c : cases) EXPECT_EQ(terminfo_has_direct_colour(c.entry), c.want) << c.what;
}

TEST(TerminalColoursFound, FromTheEnvironmentTmuxAndTerminfo) {
  using C = TerminalColours;
  const std::nullopt_t unknown = std::nullopt;
  const struct {
    std::optional<std::string> colorterm;
    bool inside_tmux;
    std::optional<bool> tmux_client_rgb;
    std::optional<bool> terminfo_direct;
    C want;
    const char* what;
  } cases[] = {
      {"truecolor", false, unknown, unknown, C::true_colour, "COLORTERM"},
      {"24bit", true, false, unknown, C::true_colour, "24bit, in tmux too"},
      {unknown, true, true, unknown, C::true_colour, "tmux with RGB"},
      {unknown, true, false, true, C::indexed_256, "tmux maps colours to what its terminal has"},
      {unknown, true, unknown, unknown, C::indexed_256, "tmux not answering"},
      {unknown, false, unknown, true, C::true_colour, "xterm-direct"},
      {"yes", false, unknown, false, C::indexed_16, "the fallback"},
  };
  for (const auto& c : cases) {
    const ColourClues clues{c.colorterm, c.inside_tmux, c.tmux_client_rgb, c.terminfo_direct};
    // The fallback differs from every other expected result, so only the last row can pass by
    // falling back.
    EXPECT_EQ(colours_from_clues(clues, C::indexed_16), c.want) << c.what;
  }
}

TEST(TerminalColoursFound, NamesAndTheEnvironment) {
  EXPECT_EQ(terminal_colours_from_name("truecolor"), TerminalColours::true_colour);
  EXPECT_EQ(terminal_colours_from_name("8"), TerminalColours::indexed_8);
  EXPECT_EQ(terminal_colours_from_name("24bit"), std::nullopt);
  // TERMX comes first to show that the whole name must match, and COLORTERM= that a variable set
  // to nothing is still found.
  const char* const environment[] = {"TERMX=no", "TERM=xterm", "COLORTERM=", nullptr};
  EXPECT_EQ(environment_value(environment, "TERM"), "xterm");
  EXPECT_EQ(environment_value(environment, "COLORTERM"), "");
  EXPECT_EQ(environment_value(environment, "TMUX"), std::nullopt);
}

}  // namespace
}  // namespace hosts
