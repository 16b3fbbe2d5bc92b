// Palette rotation and fades on the raster library's shadow table
// (raster::pal_shadow), sent to the display as they change it. Colour
// values are the display's: 0..63 for each of red, green and blue (larger
// values in a palette given to a fade count as 63).
#pragma once

#include <cstdint>

#include "mode13/raster/palette.hpp"

namespace draw {

using Palette = raster::PaletteTable;  // red, green, blue per entry, 0..63 each

struct Colour {
  std::uint8_t red, green, blue;  // 0..63 each
};

// Entries first..last of the shadow move `step` places up (down when
// negative), those pushed past one end coming back at the other; the range
// is then sent to the display. Indices are cut to 0..255; first > last or
// a range outside 0..255 changes nothing.
void rotate_palette(int first, int last, int step);

// A fade from one palette to another over a number of frames: frame k of
// n is the straight blend from + (to - from) x k / n, rounded to the
// nearest value, so frame 0 is `from` and frame n is `to` exactly. Frames
// below 1 count as 1.
class PaletteFade {
 public:
  PaletteFade(const Palette& from, const Palette& to, int frames);
  PaletteFade(const Palette& from, Colour to, int frames);  // every entry to one colour

  int frames() const { return frames_; }
  int frame() const { return frame_; }  // the last frame shown, 0 before the first step
  bool done() const { return frame_ == frames_; }

  Palette at(int frame) const;  // frame cut to 0..frames()

  // The next frame into the shadow table and onto the display; false (and
  // nothing sent) once the fade is done.
  bool step();

 private:
  Palette from_, to_;
  int frames_;
  int frame_ = 0;
};

}  // namespace draw
