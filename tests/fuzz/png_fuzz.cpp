// PNG loading under arbitrary bytes: every input is either refused with a
// reason or gives an indexed picture whose sizes and palette hold what the
// loader promises. The address checker watches every read and write; a
// picture that loads is then drawn onto the screen at a place taken from
// the input's last bytes, which must keep to the clip window.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "mode13/pc/host/machine.hpp"
#include "mode13/pc/video.hpp"
#include "mode13/raster/draw/blit.hpp"
#include "mode13/raster/draw/png.hpp"
#include "mode13/raster/surface.hpp"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

void check_picture(const draw::IndexedPicture& p) {
  const draw::Surface& image = p.image;
  check(image.width() >= 1 && image.height() >= 1);
  check(image.width() <= draw::Surface::max_side && image.height() <= draw::Surface::max_side);
  check(image.pixels().size() ==
        static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()));
  check(p.colours >= 1 && p.colours <= 256);
  for (const std::uint8_t v : p.palette) check(v <= 63);
}

// The picture put through a small clip window: nothing outside it changes.
void draw_clipped(const draw::IndexedPicture& p, std::span<const std::uint8_t> data) {
  pc::video_memory().fill(0xEE);
  raster::gr_reset_library();
  raster::gr_set_clip(40, 30, 280, 170);
  const int x = data.size() > 1 ? data[data.size() - 1] - 100 : 0;
  const int y = data.size() > 2 ? data[data.size() - 2] - 100 : 0;
  draw::blit_to_screen(p.image, x, y, draw::Blend::Transparent);
  const auto& screen = pc::video_memory();
  for (int row = 0; row < pc::screen_height; ++row) {
    for (int column = 0; column < pc::screen_width; ++column) {
      const bool inside = column >= 40 && column < 280 && row >= 30 && row < 170;
      const auto at = static_cast<std::size_t>((199 - row) * 320 + column);
      if (!inside) check(screen[at] == 0xEE);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool machine_ready = (pc::reset_machine(), true);
  (void)machine_ready;
  const std::span<const std::uint8_t> bytes(data, size);
  const draw::PngLoad load = draw::load_png(bytes);
  if (!load.picture) {
    check(!load.error.empty());
    return 0;
  }
  check(load.error.empty());
  check_picture(*load.picture);
  draw_clipped(*load.picture, bytes);
  return 0;
}
