// Small services on the system clock and keyboard: a Park-Miller minimal
// standard generator (16807 x state mod 2^31 - 1), time and date texts,
// and a key poll that never waits.
#pragma once

#include <cstdint>
#include <span>

namespace raster {

// --- Random numbers ------------------------------------------------------

inline constexpr std::int32_t rnd_initial_state = 7613941;  // before any seeding
extern std::int32_t rnd_state;

std::int16_t rnd_next();                 // one step; |low 16 bits| of the new state
std::int16_t rnd_below(std::int16_t n);  // 0..n-1 from one step (0 when n < 1)
void rnd_set_seed(std::int16_t v);       // state = v, sign-extended
void rnd_seed_from_clock();              // seed = byte sum of the time text
double rnd_fraction();                   // rnd_next() / 32767.0

// --- Clock texts (8 characters and a zero byte; shorter buffers untouched)

void clk_time_text(std::span<char> buffer);  // " 9:05:07", "13:45:00"
void clk_date_text(std::span<char> buffer);  // " 3-07-90", "12-25-24" (month-day-year)

// --- Keyboard ------------------------------------------------------------

// The waiting character (1..255) or 0; an extended key gives 0, then its scan code.
std::int16_t gr_poll_key();

}  // namespace raster
