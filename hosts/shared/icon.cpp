/*
 * Shrinks a frame to a square icon: each picture pixel is the average colour of the box of screen
 * pixels it covers.
 */
#include "mode13/hosts/shared/icon.hpp"

#include "mode13/hosts/shared/present.hpp"

#include <algorithm>

namespace hosts {

std::vector<std::uint32_t> icon_pixels(const pc::FrameBuffer& frame, const pc::DacPalette& dac,
                                       int size) {
  // Each icon pixel averages one screen pixel or more (256 * 3 / 4 rows of 200).
  const int icon_size = std::clamp(size, 8, 256);
  // 4:3 in the square.
  const int picture_height = icon_size * 3 / 4;
  // Size 64 gives 48 picture rows and 8 rows above them.
  const int top_bar = (icon_size - picture_height) / 2;
  const ColourLookup lookup = argb_lookup(dac);
  // Zero in alpha too, so the rows the loop never writes stay transparent.
  std::vector<std::uint32_t> icon(static_cast<std::size_t>(icon_size) * icon_size, 0);
  for (int y = 0; y < picture_height; ++y) {
    // Each box ends where the next begins, so no screen pixel is skipped or counted twice: with
    // 192 picture rows, row 23 takes screen rows 23 and 24.
    const int y0 = y * pc::screen_height / picture_height;
    const int y1 = (y + 1) * pc::screen_height / picture_height;
    for (int x = 0; x < icon_size; ++x) {
      const int x0 = x * pc::screen_width / icon_size;
      const int x1 = (x + 1) * pc::screen_width / icon_size;
      std::uint32_t sum[3] = {0, 0, 0};
      for (int sy = y0; sy < y1; ++sy) {
        for (int sx = x0; sx < x1; ++sx) {
          const std::uint32_t argb =
              lookup[frame[static_cast<std::size_t>(sy) * pc::screen_width + sx]];
          sum[0] += (argb >> 16) & 0xFF;
          sum[1] += (argb >> 8) & 0xFF;
          sum[2] += argb & 0xFF;
        }
      }
      const auto count = static_cast<std::uint32_t>((y1 - y0) * (x1 - x0));
      icon[static_cast<std::size_t>(top_bar + y) * icon_size + x] =
          0xFF000000u | (sum[0] / count) << 16 | (sum[1] / count) << 8 | sum[2] / count;
    }
  }
  return icon;
}

}  // namespace hosts
