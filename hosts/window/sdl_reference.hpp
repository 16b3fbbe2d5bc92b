// SDL's own conversion of an 8-bit paletted picture to 32-bit pixels, as a
// yardstick for frame_to_argb (benchmarks and checks).
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "mode13/pc/video.hpp"

namespace hosts {

class SdlPalettedBlit {
 public:
  SdlPalettedBlit();  // makes an INDEX8 and an ARGB8888 surface of 320 x 200
  ~SdlPalettedBlit();
  SdlPalettedBlit(const SdlPalettedBlit&) = delete;
  SdlPalettedBlit& operator=(const SdlPalettedBlit&) = delete;

  // False when SDL could not make the surfaces.
  bool ready() const;
  // Copies the frame into the paletted surface.
  void load_frame(const pc::FrameBuffer& frame);
  // Sets the surface palette from the colour table (each intensity scaled
  // to 8 bits) and blits to the ARGB8888 surface; its pixels, one row after
  // another.
  std::span<const std::uint32_t> convert(const pc::DacPalette& dac);

 private:
  struct Surfaces;
  std::unique_ptr<Surfaces> surfaces_;
};

}  // namespace hosts
