// The PC clock: calendar seconds, and DOS time of day and date (INT 21h
// AH=2Ch, AH=2Ah), from the host clock or from a fixed instant.
#pragma once

#include <cstdint>
#include <optional>

namespace pc {

struct TimeOfDay {
  std::uint8_t hour = 0;        // CH
  std::uint8_t minute = 0;      // CL
  std::uint8_t second = 0;      // DH
  std::uint8_t hundredths = 0;  // DL
};

struct Date {
  std::uint16_t year = 1980;  // CX
  std::uint8_t month = 1;     // DH, 1..12
  std::uint8_t day = 1;       // DL, 1..31
  std::uint8_t weekday = 0;   // AL, 0 = Sunday
};

// Seconds since 1970-01-01T00:00:00 UTC.
std::int64_t calendar_seconds();
TimeOfDay dos_time();
Date dos_date();

// A fixed clock: calendar seconds are the instant, and time and date are its
// fields read as UTC. nullopt goes back to the host clock (local time).
void set_fixed_clock(std::optional<std::int64_t> utc_seconds);

// Parses YYYY-MM-DDTHH:MM:SS as UTC seconds since 1970; nullopt when the
// text is not such an instant.
std::optional<std::int64_t> parse_clock(const char* text);

}  // namespace pc
