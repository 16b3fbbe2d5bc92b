#include "pc/clock.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "pc/host/machine.hpp"

namespace {

using namespace pc;

TEST(ParseClock, GivesUtcSecondsSince1970) {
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
  EXPECT_GT(calendar_seconds(), *instant);
}

}  // namespace
