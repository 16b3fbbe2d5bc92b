#include "raster/random_clock.hpp"

namespace raster {

std::int32_t rnd_state = rnd_initial_state;

std::int16_t rnd_next() { return 0; }
std::int16_t rnd_below(std::int16_t) { return 0; }
void rnd_set_seed(std::int16_t) {}
void rnd_seed_from_clock() {}
double rnd_fraction() { return 0.0; }
void clk_time_text(std::span<char>) {}
void clk_date_text(std::span<char>) {}
std::int16_t gr_poll_key() { return 0; }

}  // namespace raster
