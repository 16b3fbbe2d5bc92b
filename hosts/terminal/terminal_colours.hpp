// How many colours the terminal shows, from what the environment, the
// terminal's terminfo entry and a multiplexer (tmux, screen) tell.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hosts {

enum class TerminalColours { true_colour, indexed_256, indexed_16, indexed_8 };

// "truecolor", "256", "16" or "8"; nullopt for anything else.
std::optional<TerminalColours> terminal_colours_from_name(std::string_view name);

// The value of NAME in a null-terminated NAME=VALUE array (nullopt: unset).
std::optional<std::string_view> environment_value(const char* const* environment,
                                                  std::string_view name);

// What is known of the terminal, each part nullopt where nothing tells.
struct ColourClues {
  std::optional<std::string> colorterm;  // COLORTERM
  bool inside_tmux = false;              // TMUX is set
  // The terminal tmux draws on takes 24-bit colours (its RGB or Tc
  // feature); nullopt when tmux could not be asked.
  std::optional<bool> tmux_client_rgb;
  // TERM's terminfo entry has the RGB or Tc flag or 2^24 colours; nullopt
  // when no entry was found.
  std::optional<bool> terminfo_direct;
};

// The colours to paint in: true colour when COLORTERM says truecolor or
// 24bit, when tmux's terminal has RGB, or when the terminfo entry has
// direct colour; 256 inside tmux otherwise (tmux maps every colour to what
// its terminal has); else what chafa's terminal database judged (fallback).
TerminalColours colours_from_clues(const ColourClues& clues, TerminalColours fallback);

// The clues of this process's terminal: reads the terminfo entry of TERM
// and, inside tmux, asks tmux (a short-lived `tmux display`).
ColourClues gather_colour_clues(const char* const* environment);

// The compiled terminfo entry of the terminal named term, from where
// ncurses looks for it (TERMINFO, ~/.terminfo, TERMINFO_DIRS, the system's);
// nullopt when there is none.
std::optional<std::string> terminfo_entry(std::string_view term, const char* const* environment);

// Whether a compiled terminfo entry can move the cursor to any cell (cup).
// nullopt when the bytes are no terminfo entry.
std::optional<bool> terminfo_can_move_cursor(std::string_view entry);

// Whether a compiled terminfo entry (its file's bytes) has direct colour:
// the extended RGB or Tc flag, or at least 2^24 colours. nullopt when the
// bytes are no terminfo entry.
std::optional<bool> terminfo_has_direct_colour(std::string_view entry);

}  // namespace hosts
