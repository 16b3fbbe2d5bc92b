// Copies of rectangles between surfaces and to and from the screen. Each
// copies the part of `part` that lies inside the source, placing the part's
// bottom-left corner at (x, y) of the destination, and writes only inside
// the destination (for the screen: inside the clip window). Blits store
// bytes as they are: the colour, mask and write mode do not apply. Source
// and destination may be the same surface, overlapping.
#pragma once

#include "mode13/raster/draw/surface.hpp"

namespace draw {

enum class Blend {
  Opaque,       // every byte
  Transparent,  // source bytes of colour 0 leave the destination as it is
};

void blit(const Surface& from, Rect part, Surface& to, int x, int y, Blend blend = Blend::Opaque);
void blit(const Surface& from, Surface& to, int x, int y, Blend blend = Blend::Opaque);

void blit_to_screen(const Surface& from, Rect part, int x, int y, Blend blend = Blend::Opaque);
void blit_to_screen(const Surface& from, int x, int y, Blend blend = Blend::Opaque);

// The screen's pixels of `part` into the surface at (x, y); the clip
// window does not apply, and off the screen reads nothing.
void copy_from_screen(Rect part, Surface& to, int x, int y);

}  // namespace draw
