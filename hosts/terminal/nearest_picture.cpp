/*
 * Scales a frame to a given size by picking the nearest frame pixel for each output pixel. resize
 * works out the source columns and rows once, changed tells whether a new picture is due, and
 * to_rgb writes it as packed RGB bytes.
 */
#include "mode13/hosts/terminal/nearest_picture.hpp"

#include <algorithm>
#include <cstring>

namespace hosts {

std::vector<std::uint16_t> nearest_sources(int length, int frame_length) {
  std::vector<std::uint16_t> sources(static_cast<std::size_t>(std::max(length, 0)));
  if (frame_length <= 0) return sources;
  // Samples at pixel centres: 10 pixels shrunk to 4 give 1, 3, 6 and 8. The result stays below
  // frame_length.
  for (int i = 0; i < length; ++i) {
    // (i + 0.5) * frame_length / length, in integers.
    const auto source = (static_cast<long long>(2 * i + 1) * frame_length) / (2LL * length);
    sources[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(source);
  }
  return sources;
}

void NearestPicture::resize(int width, int height) {
  const bool empty = width <= 0 || height <= 0;
  columns_ = nearest_sources(empty ? 0 : width, pc::screen_width);
  rows_ = nearest_sources(empty ? 0 : height, pc::screen_height);
  // Makes the next changed answer true even for the same frame.
  have_frame_ = false;
}

// A true answer also stores the frame and palette, so asking again gives false.
bool NearestPicture::changed(const pc::FrameBuffer& frame, const pc::DacPalette& dac) {
  if (have_frame_ && frame == frame_ && dac == dac_) return false;
  frame_ = frame;
  dac_ = dac;
  have_frame_ = true;
  return true;
}

void NearestPicture::to_rgb(const pc::FrameBuffer& frame, const ColourLookup& lookup,
                            std::string& out) const {
  const std::size_t row_bytes = columns_.size() * 3;
  out.resize(row_bytes * rows_.size());
  char* at = out.data();
  for (std::size_t y = 0; y < rows_.size(); ++y, at += row_bytes) {
    // Sources never decrease, so equal rows are neighbours and one comparison finds them.
    if (y > 0 && rows_[y] == rows_[y - 1]) {
      std::memcpy(at, at - row_bytes, row_bytes);  // the same frame row again
      continue;
    }
    const std::uint8_t* source = frame.data() + std::size_t{rows_[y]} * pc::screen_width;
    char* p = at;
    for (const std::uint16_t x : columns_) {
      const std::uint32_t c = lookup[source[x]];
      *p++ = static_cast<char>((c >> 16) & 0xFF);
      *p++ = static_cast<char>((c >> 8) & 0xFF);
      *p++ = static_cast<char>(c & 0xFF);
    }
  }
}

}  // namespace hosts
