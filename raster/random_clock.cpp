#include "mode13/raster/random_clock.hpp"

#include <array>

#include "mode13/pc/clock.hpp"
#include "mode13/pc/keyboard.hpp"

namespace raster {
namespace {

constexpr std::int32_t modulus = 2147483647;  // 2^31 - 1
constexpr std::uint32_t multiplier = 16807;
constexpr std::size_t clock_text_size = 9;  // 8 characters and a zero byte

// 16807 x s mod 2^31 - 1 with no product wider than 31 bits: the halves of s
// are multiplied separately and the bits above bit 30 folded back in, since
// 2^31 = 1 (mod 2^31 - 1).
std::int32_t park_miller_step(std::uint32_t s) {
  const std::uint32_t high = s >> 16;
  const std::uint32_t low = s & 0xFFFF;
  const std::uint32_t low_product = low * multiplier;
  const std::uint32_t high_product = high * multiplier + (low_product >> 16);
  const auto folded = static_cast<std::int32_t>(high_product >> 15);
  std::int32_t next = static_cast<std::int32_t>(low_product & 0xFFFF) - modulus;
  next += static_cast<std::int32_t>((high_product & 0x7FFF) << 16);
  next += folded;
  if (next < 0) next += modulus;
  return next;
}

// Values above 99 keep their last two digits, so the text stays digits.
void write_two_digits(char* at, unsigned value) {
  value %= 100;
  at[0] = static_cast<char>('0' + value / 10);
  at[1] = static_cast<char>('0' + value % 10);
}

// "aaSbbScc" and a zero byte; a leading zero becomes a blank.
void write_clock_text(std::span<char> buffer, unsigned a, unsigned b, unsigned c, char separator) {
  if (buffer.size() < clock_text_size) return;
  write_two_digits(&buffer[0], a);
  buffer[2] = separator;
  write_two_digits(&buffer[3], b);
  buffer[5] = separator;
  write_two_digits(&buffer[6], c);
  buffer[8] = '\0';
  if (buffer[0] == '0') buffer[0] = ' ';
}

}  // namespace

std::int32_t rnd_state = rnd_initial_state;

std::int16_t rnd_next() {
  rnd_state = park_miller_step(static_cast<std::uint32_t>(rnd_state));
  const auto low = static_cast<std::int16_t>(rnd_state & 0xFFFF);
  // Negated in 16 bits, so 0x8000 comes back unchanged.
  return low >= 0 ? low : static_cast<std::int16_t>(-low);
}

std::int16_t rnd_below(std::int16_t n) {
  // The step is taken even for a bound below 1, so the sequence is unaffected.
  const int bits = rnd_next() & 0x7FFF;
  if (n < 1) return 0;
  return static_cast<std::int16_t>(bits % n);
}

void rnd_set_seed(std::int16_t v) { rnd_state = v; }

void rnd_seed_from_clock() {
  std::array<char, clock_text_size> text{};
  clk_time_text(text);
  std::uint16_t sum = 0;
  for (char c : text) sum = static_cast<std::uint16_t>(sum + static_cast<unsigned char>(c));
  rnd_set_seed(static_cast<std::int16_t>(sum));
}

double rnd_fraction() { return static_cast<double>(rnd_next()) / 32767.0; }

void clk_time_text(std::span<char> buffer) {
  if (buffer.size() < clock_text_size) return;
  const pc::TimeOfDay t = pc::dos_time();
  write_clock_text(buffer, t.hour, t.minute, t.second, ':');
}

void clk_date_text(std::span<char> buffer) {
  if (buffer.size() < clock_text_size) return;
  const pc::Date d = pc::dos_date();
  write_clock_text(buffer, d.month, d.day, d.year % 100u, '-');
}

std::int16_t gr_poll_key() {
  // The "nothing waiting" flag is not consulted: a waiting zero byte (the
  // first half of an extended key) reads as no key.
  return pc::direct_console_input().character;
}

}  // namespace raster
