// Calendar arithmetic on 64-bit seconds since 1970-01-01T00:00:00 UTC in
// the proleptic Gregorian calendar, so that no date depends on the width of
// the platform's time_t (32 bits in WebAssembly).
#pragma once

#include <cstdint>

namespace pc::calendar {

inline constexpr std::int64_t seconds_per_day = 86400;

// Division rounding toward minus infinity, so an instant before 1970 falls
// on the day it is in.
constexpr std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

constexpr std::int64_t floor_mod(std::int64_t a, std::int64_t b) { return a - floor_div(a, b) * b; }

constexpr bool is_leap_year(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Days from 1970-01-01 to the civil date; month 1..12, day 1..31.
constexpr std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = floor_div(y, 400);
  const auto yoe = static_cast<unsigned>(y - era * 400);                 // 0..399
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;  // from March 1
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct CivilDate {
  std::int64_t year = 1970;
  unsigned month = 1;  // 1..12
  unsigned day = 1;    // 1..31
  friend constexpr bool operator==(const CivilDate&, const CivilDate&) = default;
};

// The civil date of a day counted from 1970-01-01.
constexpr CivilDate civil_from_days(std::int64_t days) {
  const std::int64_t z = days + 719468;  // from 0000-03-01
  const std::int64_t era = floor_div(z, 146097);
  const auto doe = static_cast<unsigned>(z - era * 146097);                    // 0..146096
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // 0..399
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);                // 0..365
  const unsigned mp = (5 * doy + 2) / 153;                                     // 0 = March
  const unsigned month = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2), month,
          doy - (153 * mp + 2) / 5 + 1};
}

// 0 = Sunday; 1970-01-01 was a Thursday.
constexpr unsigned weekday_from_days(std::int64_t days) {
  return static_cast<unsigned>(floor_mod(days + 4, 7));
}

struct CivilTime {
  CivilDate date;
  unsigned weekday = 4;  // 0 = Sunday
  unsigned hour = 0;
  unsigned minute = 0;
  unsigned second = 0;
};

// The fields of an instant, read as UTC.
constexpr CivilTime civil_time(std::int64_t seconds) {
  const std::int64_t days = floor_div(seconds, seconds_per_day);
  const auto of_day = static_cast<unsigned>(seconds - days * seconds_per_day);
  return {civil_from_days(days), weekday_from_days(days), of_day / 3600, of_day / 60 % 60,
          of_day % 60};
}

constexpr std::int64_t seconds_from_civil(const CivilDate& date, unsigned hour, unsigned minute,
                                          unsigned second) {
  return days_from_civil(date.year, date.month, date.day) * seconds_per_day + hour * 3600 +
         minute * 60 + second;
}

// The shift, in whole weeks, that takes an instant into a year of 2009..2036
// as long as its own and starting on the same weekday: month, day, weekday
// and time of day stay, and so do time zone rules written in them ("the
// last Sunday in March"). Those 28 years have every such kind of year,
// and they fit a 32-bit time_t.
constexpr std::int64_t equivalent_year_shift(std::int64_t seconds) {
  const std::int64_t year = civil_time(seconds).date.year;
  const std::int64_t first_day = days_from_civil(year, 1, 1);
  for (std::int64_t candidate = 2009; candidate <= 2036; ++candidate) {
    const std::int64_t candidate_first_day = days_from_civil(candidate, 1, 1);
    if (is_leap_year(candidate) == is_leap_year(year) &&
        weekday_from_days(candidate_first_day) == weekday_from_days(first_day)) {
      return (candidate_first_day - first_day) * seconds_per_day;
    }
  }
  return 0;  // not reached: the 28 years have all 14 kinds
}

}  // namespace pc::calendar
