#include "hosts/screensaver/window_id.hpp"

#include <charconv>
#include <cstdint>

namespace hosts {

std::optional<unsigned long> parse_window_id(std::string_view text) {
  int base = 10;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    text.remove_prefix(2);
    base = 16;
  }
  std::uint64_t value = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, base);
  if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
  if (value == 0 || value > 0xFFFFFFFFu) return std::nullopt;
  return static_cast<unsigned long>(value);
}

}  // namespace hosts
