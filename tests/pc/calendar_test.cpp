#include "mode13/pc/calendar.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <utility>

namespace {

using namespace pc::calendar;

unsigned month_length(std::int64_t year, unsigned month) {
  static constexpr unsigned lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap_year(year) ? 29 : lengths[month - 1];
}

// Every day from 1600 to 9999, walked one at a time with the month lengths:
// the day numbers count up by one and the weekdays go round from
// 1600-01-01, a Saturday.
TEST(Calendar, DaysAndDatesAgreeWithAWalkThroughEveryDay) {
  CivilDate date{1600, 1, 1};
  std::int64_t days = days_from_civil(1600, 1, 1);
  unsigned weekday = 6;
  int failures = 0;
  while (date.year <= 9999 && failures < 5) {
    if (days_from_civil(date.year, date.month, date.day) != days || civil_from_days(days) != date ||
        weekday_from_days(days) != weekday) {
      ADD_FAILURE() << date.year << '-' << date.month << '-' << date.day << " is day " << days;
      ++failures;
    }
    ++days;
    weekday = (weekday + 1) % 7;
    if (++date.day > month_length(date.year, date.month)) {
      date.day = 1;
      if (++date.month > 12) {
        date.month = 1;
        ++date.year;
      }
    }
  }
  EXPECT_EQ(days, days_from_civil(10000, 1, 1));
  EXPECT_EQ(days_from_civil(1970, 1, 1), 0);
}

// The C library's gmtime_r, where time_t has 64 bits, reads instants before
// 1970, around 2038 and to 9999 the same way.
TEST(Calendar, InstantsReadAsGmtimeReadsThem) {
  static_assert(sizeof(std::time_t) >= 8, "the native build's time_t is the reference");
  std::uint64_t state = 12345;
  for (int i = 0; i < 20000; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    // From 1600 to 9999.
    const auto seconds = static_cast<std::int64_t>(state >> 26) % 264000000000 - 11670000000;
    const auto t = static_cast<std::time_t>(seconds);
    std::tm g{};
    ASSERT_NE(gmtime_r(&t, &g), nullptr);
    const CivilTime c = civil_time(seconds);
    ASSERT_EQ(c.date,
              (CivilDate{g.tm_year + std::int64_t{1900}, static_cast<unsigned>(g.tm_mon + 1),
                         static_cast<unsigned>(g.tm_mday)}))
        << seconds;
    ASSERT_EQ(c.weekday, static_cast<unsigned>(g.tm_wday)) << seconds;
    ASSERT_EQ(c.hour * 3600 + c.minute * 60 + c.second,
              static_cast<unsigned>(g.tm_hour * 3600 + g.tm_min * 60 + g.tm_sec))
        << seconds;
    ASSERT_EQ(seconds_from_civil(c.date, c.hour, c.minute, c.second), seconds);
  }
}

// The shift keeps month, day, weekday and time of day, and lands in years a
// 32-bit time_t holds, for instants all through the years 1600 to 9999.
TEST(Calendar, EquivalentYearKeepsTheCalendarWithin32BitSeconds) {
  for (std::int64_t year = 1600; year <= 9999; ++year) {
    for (const auto& [month, day] :
         {std::pair{1u, 1u}, {2u, 28u}, {3u, 1u}, {10u, 31u}, {12u, 31u}}) {
      const std::int64_t instant = seconds_from_civil({year, month, day}, 23, 59, 59);
      const std::int64_t shift = equivalent_year_shift(instant);
      ASSERT_EQ(shift % (7 * seconds_per_day), 0) << year;
      const CivilTime a = civil_time(instant), b = civil_time(instant + shift);
      ASSERT_EQ(b.date.month, a.date.month) << year;
      ASSERT_EQ(b.date.day, a.date.day) << year;
      ASSERT_EQ(b.weekday, a.weekday) << year;
      ASSERT_EQ(is_leap_year(b.date.year), is_leap_year(a.date.year)) << year;
      ASSERT_GE(b.date.year, 2009);
      ASSERT_LE(instant + shift, std::int64_t{0x7FFFFFFF});
    }
  }
}

// Time zones, with their rules in days of the month and weekdays, are as
// far ahead of UTC in the equivalent year as at the instant itself: hour by
// hour over the years just past 2038, day by day in the 9990s.
class EquivalentYearInTimeZones : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
    setenv("TZ", GetParam(), 1);
    tzset();
  }
  void TearDown() override {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

  static long offset(std::int64_t seconds) {
    const auto t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    return local.tm_gmtoff;
  }

  void expect_same_offsets(std::int64_t from, std::int64_t to, std::int64_t step) {
    for (std::int64_t s = from; s < to; s += step) {
      ASSERT_EQ(offset(s + equivalent_year_shift(s)), offset(s))
          << GetParam() << " at " << s << " (" << civil_time(s).date.year << ")";
    }
  }

 private:
  std::optional<std::string> saved_;
};

TEST_P(EquivalentYearInTimeZones, GivesTheZonesOffset) {
  expect_same_offsets(seconds_from_civil({2038, 1, 1}, 0, 0, 0),
                      seconds_from_civil({2046, 1, 1}, 0, 0, 0), 3600);
  expect_same_offsets(seconds_from_civil({9990, 1, 1}, 0, 0, 0),
                      seconds_from_civil({9999, 12, 31}, 0, 0, 0), seconds_per_day + 1800);
}

INSTANTIATE_TEST_SUITE_P(Zones, EquivalentYearInTimeZones,
                         testing::Values("Europe/Berlin", "America/New_York", "Australia/Sydney",
                                         "UTC", "XST3XDT,M3.2.0/2,M11.1.0/2"));

}  // namespace
