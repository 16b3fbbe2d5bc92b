// Flood fills in the current colour, through the write mode, bounded by
// the clip window: from the seed pixel across its four neighbours (left,
// right, above, below), row by row with a stack of its own (no recursion,
// each pixel filled at most once, memory bounded by the screen). A seed
// outside the clip window fills nothing. Each returns the pixels filled.
#pragma once

#include <cstddef>
#include <cstdint>

namespace draw {

// The area of pixels of the seed's colour joined to the seed.
std::size_t flood_fill(int x, int y);
// Every pixel joined to the seed without crossing one of colour `border`;
// a seed of that colour fills nothing.
std::size_t boundary_fill(int x, int y, std::uint8_t border);

}  // namespace draw
