/*
 * Judges the terminal and the locale from the environment array passed in. A refusal comes back as
 * a complete message, while nullopt lets the terminal pass. The two checks share no state, so
 * either can run first.
 */
#include "mode13/hosts/terminal/terminal_fitness.hpp"

#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <string_view>

#include "mode13/hosts/shared/arguments.hpp"
#include "mode13/hosts/terminal/terminal_colours.hpp"

namespace hosts {
namespace {

std::string refusal(const std::string& why) {
  return "--terminal cannot draw here: " + why +
         ", and every --terminal= mode (symbols, sixels, kitty) moves the cursor; set TERM to "
         "the terminal's own name (such as xterm-256color)";
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::optional<std::string> terminal_refused(const char* const* environment) {
  const auto term = environment_value(environment, "TERM");
  if (!term || term->empty()) return refusal("TERM is not set, so nothing says what it can do");
  if (*term == "dumb") return refusal("TERM=dumb names a terminal that cannot move its cursor");
  const auto entry = terminfo_entry(*term, environment);
  // Comparing with false lets nullopt through: only an entry that was read and lacks cursor
  // movement refuses, not bytes that are no terminfo entry.
  if (entry && terminfo_can_move_cursor(*entry) == false) {
    return refusal("TERM=" + mode13::printable(*term) +
                   " names a terminal that cannot move its cursor");
  }
  return std::nullopt;
}

bool locale_is_utf8(const char* const* environment) {
  // Stays "C" when all three are unset or empty. An empty value is skipped, so LC_ALL= with
  // LANG=en_US.UTF-8 gives en_US.UTF-8.
  std::string_view name = "C";
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const auto value = environment_value(environment, variable);
    if (value && !value->empty()) {
      name = *value;
      break;
    }
  }
  const std::string lowered = lower(name);
  if (lowered.find("utf-8") != std::string::npos || lowered.find("utf8") != std::string::npos) {
    return true;
  }
  // A name without its character set (en_US, say): the locale tells, if installed.
  const std::string wanted(name);
  // A separate locale object leaves the process's own locale unchanged. It must be freed only
  // after the codeset is compared, as that string may belong to it.
  const locale_t locale = ::newlocale(LC_CTYPE_MASK, wanted.c_str(), static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return false;
  const bool utf8 = std::string_view(::nl_langinfo_l(CODESET, locale)) == "UTF-8";
  ::freelocale(locale);
  return utf8;
}

}  // namespace hosts
