/*
 * Writes a new palette as sixteen random ramps, each climbing from a dark start by 2 per shade in
 * every channel.
 */
#include "mode13/ringdemo/palette.hpp"

#include <cstdint>

#include "mode13/pc/video.hpp"
#include "mode13/ringdemo/rings.hpp"

namespace ringdemo {

void ring_random_palette() {
  // One index write is enough: the DAC moves on to the next entry after every third data write.
  pc::port_out(pc::port_dac_write_index, 0);
  std::uint8_t red = 0, green = 0, blue = 0;
  for (int i = 0; i < 256; ++i) {
    if (i % 16 == 0) {
      // A start of at most 31 gains 30 over the fifteen steps to the last shade, so no written
      // value exceeds 61 and all fit the DAC's 6 bits.
      red = static_cast<std::uint8_t>(ring_rand() & 31);
      green = static_cast<std::uint8_t>(ring_rand() & 31);
      blue = static_cast<std::uint8_t>(ring_rand() & 31);
    }
    pc::port_out(pc::port_dac_data, red);
    pc::port_out(pc::port_dac_data, green);
    pc::port_out(pc::port_dac_data, blue);
    red = static_cast<std::uint8_t>(red + 2);
    green = static_cast<std::uint8_t>(green + 2);
    blue = static_cast<std::uint8_t>(blue + 2);
  }
}

}  // namespace ringdemo
