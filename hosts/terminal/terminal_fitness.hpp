// Whether the terminal a program starts in, and the locale, can show the
// picture: every mode moves the cursor to the cells it paints, and half
// blocks are characters beyond ASCII.
#pragma once

#include <optional>
#include <string>

namespace hosts {

// Why no picture can be drawn in the terminal that the environment (a
// null-terminated NAME=VALUE array) names: TERM unset, dumb, or an entry
// that cannot move the cursor. nullopt when it can be; a TERM that has no
// terminfo entry here is taken at its word.
std::optional<std::string> terminal_refused(const char* const* environment);

// Whether the environment's locale for characters (LC_ALL, else LC_CTYPE,
// else LANG) is UTF-8.
bool locale_is_utf8(const char* const* environment);

}  // namespace hosts
