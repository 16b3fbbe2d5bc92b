#include "pc/clock.hpp"

#include <ctime>
#include <string_view>

#include "pc/machine_state.hpp"

namespace pc {
namespace {

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

std::tm broken_down_now() {
  std::tm fields{};
  const auto& fixed = detail::machine().fixed_clock;
  if (fixed) {
    const auto t = static_cast<std::time_t>(*fixed);
    gmtime_r(&t, &fields);
  } else {
    const std::time_t t = std::time(nullptr);
    localtime_r(&t, &fields);
  }
  return fields;
}

}  // namespace

std::int64_t calendar_seconds() {
  const auto& fixed = detail::machine().fixed_clock;
  return fixed ? *fixed : static_cast<std::int64_t>(std::time(nullptr));
}

TimeOfDay dos_time() {
  const std::tm f = broken_down_now();
  return {static_cast<std::uint8_t>(f.tm_hour), static_cast<std::uint8_t>(f.tm_min),
          static_cast<std::uint8_t>(f.tm_sec > 59 ? 59 : f.tm_sec), 0};
}

Date dos_date() {
  const std::tm f = broken_down_now();
  return {static_cast<std::uint16_t>(f.tm_year + 1900), static_cast<std::uint8_t>(f.tm_mon + 1),
          static_cast<std::uint8_t>(f.tm_mday), static_cast<std::uint8_t>(f.tm_wday)};
}

void set_fixed_clock(std::optional<std::int64_t> utc_seconds) {
  detail::machine().fixed_clock = utc_seconds;
}

std::optional<std::int64_t> parse_clock(const char* text) {
  if (text == nullptr) return std::nullopt;
  // Exactly YYYY-MM-DDTHH:MM:SS: digits and separators at fixed places, so
  // signs, spaces and short fields are refused.
  static constexpr std::string_view shape = "dddd-dd-ddTdd:dd:dd";
  const std::string_view s(text);
  if (s.size() != shape.size()) return std::nullopt;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    const bool digit = s[i] >= '0' && s[i] <= '9';
    if (shape[i] == 'd' ? !digit : s[i] != shape[i]) return std::nullopt;
  }
  const auto field = [&](std::size_t at, std::size_t length) {
    int value = 0;
    for (std::size_t i = at; i < at + length; ++i) value = value * 10 + (s[i] - '0');
    return value;
  };
  const int year = field(0, 4), month = field(5, 2), day = field(8, 2);
  const int hour = field(11, 2), minute = field(14, 2), second = field(17, 2);
  static constexpr int month_days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (year < 1970 || month < 1 || month > 12 || day < 1 || day > month_days[month - 1] ||
      (month == 2 && day == 29 && !leap) || hour > 23 || minute > 59 || second > 59) {
    return std::nullopt;
  }
  return days_from_civil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
         hour * 3600 + minute * 60 + second;
}

}  // namespace pc
