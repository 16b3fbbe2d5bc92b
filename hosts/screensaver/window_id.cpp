/*
 * Reads an X window id from text or from the environment, accepting it only if the whole text is a
 * number in range.
 */
#include "mode13/hosts/screensaver/window_id.hpp"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace hosts {

std::optional<unsigned long> parse_window_id(std::string_view text) {
  int base = 10;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    // from_chars takes no 0x prefix, even in base 16, so it is cut off here: "0x1f" gives 31,
    // while a bare "1f" stops at the f and is refused.
    text.remove_prefix(2);
    base = 16;
  }
  std::uint64_t value = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, base);
  if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
  // The 64-bit value lets 0x100000000 parse and be refused here.
  if (value == 0 || value > 0xFFFFFFFFu) return std::nullopt;
  return static_cast<unsigned long>(value);
}

std::optional<unsigned long> window_from_environment(std::string& error) {
  const char* value = std::getenv("XSCREENSAVER_WINDOW");
  if (value == nullptr || *value == '\0') return std::nullopt;
  const auto window = parse_window_id(value);
  if (!window) {
    error = "XSCREENSAVER_WINDOW '" + std::string(value) +
            "' is no window id (decimal, or hexadecimal after 0x)";
  }
  return window;
}

}  // namespace hosts
