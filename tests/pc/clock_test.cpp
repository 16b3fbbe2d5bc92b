/*
 * Checks how text becomes an instant, and how the machine's clock turns an instant into a DOS date
 * and time. parse_clock is tried alone first; its result then feeds set_fixed_clock, after which
 * calendar_seconds, dos_date and dos_time must agree on that one instant. The fixed clock is
 * machine state shared between tests, so the tests that set it call reset_machine before and
 * after. The host clock test also changes the process's TZ variable and puts it back at the end.
 */
#include "mode13/pc/clock.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <utility>

#include "mode13/pc/host/machine.hpp"

namespace {

using namespace pc;

TEST(ParseClock, GivesUtcSecondsSince1970) {
  // The leap day of 2000 worked out: 11016 days after 1970-01-01 times 86400 is 951782400, and
  // 12:34:56 adds 45296, which makes 951827696.
  const std::pair<const char*, std::int64_t> cases[] = {
      {"1970-01-01T00:00:00", 0},
      {"1970-01-01T00:00:01", 1},
      {"1970-01-02T00:00:00", 86400},
      {"2000-02-29T12:34:56", 951827696},
      {"2038-01-19T03:14:08", 2147483648},  // past 32-bit seconds
      {"9999-12-31T23:59:59", 253402300799},
  };
  for (const auto& [text, seconds] : cases) EXPECT_EQ(parse_clock(text), seconds) << text;
}

TEST(ParseClock, RefusesTextThatIsNoSuchInstant) {
  // The texts fail on length, separators, field ranges or characters that are not digits.
  // "1970-1-01T00:00:000" has the right 19 characters but its separators are out of place, so a
  // length check alone would let it pass. 1900 and 2001 are not leap years, and the 1969 text is
  // one second before the earliest instant accepted.
  const char* bad[] = {
      "",
      "1970-01-01",
      "1970-01-01T00:00",
      "1970-01-01 00:00:00",
      "1970-01-01T00:00:00Z",
      "1970-01-01T00:00:000",
      "1969-12-31T23:59:59",
      "1970-13-01T00:00:00",
      "1970-00-01T00:00:00",
      "1970-01-00T00:00:00",
      "1970-04-31T00:00:00",
      "1900-02-29T00:00:00",
      "2001-02-29T00:00:00",
      "1970-01-01T24:00:00",
      "1970-01-01T00:60:00",
      "1970-01-01T00:00:60",
      "1970-+1-01T00:00:00",
      "1970-01-01T00:00: 1",
      " 970-01-01T00:00:00",
      "1970-1-01T00:00:000",
      "197a-01-01T00:00:00",
  };
  for (const char* text : bad) EXPECT_FALSE(parse_clock(text).has_value()) << '"' << text << '"';
  EXPECT_FALSE(parse_clock(nullptr).has_value());
}

TEST(FixedClock, TimeAndDateAreTheInstantsFieldsAsUtc) {
  reset_machine();
  const auto instant = parse_clock("2024-02-29T13:45:07");
  ASSERT_TRUE(instant);
  set_fixed_clock(instant);
  EXPECT_EQ(calendar_seconds(), *instant);
  const TimeOfDay t = dos_time();
  EXPECT_EQ(t.hour, 13);
  EXPECT_EQ(t.minute, 45);
  EXPECT_EQ(t.second, 7);
  EXPECT_EQ(t.hundredths, 0);
  const Date d = dos_date();
  EXPECT_EQ(d.year, 2024);
  EXPECT_EQ(d.month, 2);
  EXPECT_EQ(d.day, 29);
  EXPECT_EQ(d.weekday, 4);  // a Thursday

  set_fixed_clock(0);
  EXPECT_EQ(dos_date().year, 1970);
  EXPECT_EQ(dos_date().weekday, 4);
  EXPECT_EQ(dos_time().hour, 0);
  reset_machine();  // back to the host clock
  // The last fixed instant was 0, so a reading later than the 2024 instant can only come from the
  // host clock.
  EXPECT_GT(calendar_seconds(), *instant);
}

// Instants a 32-bit time_t cannot hold read the same way as any other.
TEST(FixedClock, ReadsInstantsPast2038AndTo9999) {
  struct Case {
    const char* text;
    std::int64_t seconds;
    Date date;
    TimeOfDay time;
  };
  const Case cases[] = {
      {"2038-01-19T03:14:07", 2147483647, {2038, 1, 19, 2}, {3, 14, 7, 0}},
      {"2038-01-19T03:14:08", 2147483648, {2038, 1, 19, 2}, {3, 14, 8, 0}},
      {"2100-02-28T23:59:59", 4107542399, {2100, 2, 28, 0}, {23, 59, 59, 0}},
      {"2100-03-01T00:00:00", 4107542400, {2100, 3, 1, 1}, {0, 0, 0, 0}},  // 2100 has no Feb 29
      {"2400-02-29T12:00:00", 13574606400, {2400, 2, 29, 2}, {12, 0, 0, 0}},
      {"9999-12-31T23:59:59", 253402300799, {9999, 12, 31, 5}, {23, 59, 59, 0}},
  };
  for (const Case& c : cases) {
    reset_machine();
    ASSERT_EQ(parse_clock(c.text), c.seconds) << c.text;
    set_fixed_clock(c.seconds);
    EXPECT_EQ(calendar_seconds(), c.seconds) << c.text;
    const Date d = dos_date();
    // Packing the fields into arrays compares a whole date in one check. The smaller fields are
    // widened to 16 bits so that they share the year's type.
    EXPECT_EQ((std::array{d.year, std::uint16_t{d.month}, std::uint16_t{d.day},
                          std::uint16_t{d.weekday}}),
              (std::array{c.date.year, std::uint16_t{c.date.month}, std::uint16_t{c.date.day},
                          std::uint16_t{c.date.weekday}}))
        << c.text;
    const TimeOfDay t = dos_time();
    EXPECT_EQ((std::array{t.hour, t.minute, t.second, t.hundredths}),
              (std::array{c.time.hour, c.time.minute, c.time.second, c.time.hundredths}))
        << c.text;
  }
  reset_machine();
}

// The host clock reads as local time: what the C library's localtime_r
// gives for the same second, in zones ahead of and behind UTC.
TEST(HostClock, ReadsAsLocalTime) {
  const char* saved = std::getenv("TZ");
  // The text is copied because the pointer from getenv may no longer be valid once setenv has
  // changed the variable.
  const std::optional<std::string> saved_tz =
      saved ? std::optional<std::string>(saved) : std::nullopt;
  reset_machine();
  for (const char* zone : {"Australia/Sydney", "America/New_York", "UTC"}) {
    setenv("TZ", zone, 1);
    tzset();
    // Read again when the second turned over between the readings.
    for (;;) {
      const std::time_t before = std::time(nullptr);
      const TimeOfDay t = dos_time();
      const Date d = dos_date();
      // The three readings are separate calls, so a second that ends between them could pair
      // 23:59:59 with the next day's date. Such a round is thrown away.
      if (std::time(nullptr) != before) continue;
      std::tm local{};
      localtime_r(&before, &local);
      EXPECT_EQ(t.hour, local.tm_hour) << zone;
      EXPECT_EQ(t.minute, local.tm_min) << zone;
      // tm_sec can be 60 in a leap second, while a DOS time is expected to stop at 59.
      EXPECT_EQ(t.second, std::min(local.tm_sec, 59)) << zone;
      EXPECT_EQ(d.year, local.tm_year + 1900) << zone;
      EXPECT_EQ(d.month, local.tm_mon + 1) << zone;
      EXPECT_EQ(d.day, local.tm_mday) << zone;
      EXPECT_EQ(d.weekday, local.tm_wday) << zone;
      break;
    }
  }
  if (saved_tz) {
    setenv("TZ", saved_tz->c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace
