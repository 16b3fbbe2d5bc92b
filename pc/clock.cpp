#include "mode13/pc/clock.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <string_view>

#if defined(__EMSCRIPTEN__)
#include <emscripten/html5.h>
#endif

#include "mode13/pc/calendar.hpp"
#include "mode13/pc/machine_state.hpp"

namespace pc {
namespace {

// The host's calendar seconds. In WebAssembly time_t and the C library's
// clocks stop at 2038, so the browser's own clock is asked there.
std::int64_t host_seconds() {
#if defined(__EMSCRIPTEN__)
  return static_cast<std::int64_t>(std::floor(emscripten_date_now() / 1000.0));
#else
  using namespace std::chrono;
  return floor<seconds>(system_clock::now()).time_since_epoch().count();
#endif
}

bool fits_time_t(std::int64_t seconds) {
  using limits = std::numeric_limits<std::time_t>;
  return seconds >= static_cast<std::int64_t>(limits::min()) &&
         seconds <= static_cast<std::int64_t>(limits::max());
}

// How far the local time zone is ahead of UTC at the instant, as the C
// library's time zone has it (0 when it cannot tell). An instant past what
// time_t holds is asked about in its equivalent year.
std::int64_t local_offset(std::int64_t utc) {
  const std::int64_t asked = fits_time_t(utc) ? utc : utc + calendar::equivalent_year_shift(utc);
  const auto t = static_cast<std::time_t>(asked);
  std::tm f{};
  if (localtime_r(&t, &f) == nullptr) return 0;
  const calendar::CivilDate date{f.tm_year + std::int64_t{1900},
                                 static_cast<unsigned>(f.tm_mon + 1),
                                 static_cast<unsigned>(f.tm_mday)};
  const auto second = static_cast<unsigned>(std::min(f.tm_sec, 59));  // a leap second reads as :59
  return calendar::seconds_from_civil(date, static_cast<unsigned>(f.tm_hour),
                                      static_cast<unsigned>(f.tm_min), second) -
         asked;
}

// The fixed clock's fields as UTC, the host clock's as local time.
calendar::CivilTime clock_fields() {
  const auto& fixed = detail::machine().fixed_clock;
  if (fixed) return calendar::civil_time(*fixed);
  const std::int64_t now = host_seconds();
  return calendar::civil_time(now + local_offset(now));
}

}  // namespace

std::int64_t calendar_seconds() {
  const auto& fixed = detail::machine().fixed_clock;
  return fixed ? *fixed : host_seconds();
}

TimeOfDay dos_time() {
  const calendar::CivilTime f = clock_fields();
  return {static_cast<std::uint8_t>(f.hour), static_cast<std::uint8_t>(f.minute),
          static_cast<std::uint8_t>(f.second), 0};
}

// DOS keeps the year in 16 bits: years past 65535 wrap around.
Date dos_date() {
  const calendar::CivilTime f = clock_fields();
  return {static_cast<std::uint16_t>(f.date.year), static_cast<std::uint8_t>(f.date.month),
          static_cast<std::uint8_t>(f.date.day), static_cast<std::uint8_t>(f.weekday)};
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
  if (year < 1970 || month < 1 || month > 12 || day < 1 || day > month_days[month - 1] ||
      (month == 2 && day == 29 && !calendar::is_leap_year(year)) || hour > 23 || minute > 59 ||
      second > 59) {
    return std::nullopt;
  }
  return calendar::seconds_from_civil(
      {year, static_cast<unsigned>(month), static_cast<unsigned>(day)}, static_cast<unsigned>(hour),
      static_cast<unsigned>(minute), static_cast<unsigned>(second));
}

}  // namespace pc
