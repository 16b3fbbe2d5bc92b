// Turning the frame buffer into host pixels through the colour table.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "mode13/hosts/shared/damage.hpp"
#include "mode13/hosts/shared/letterbox.hpp"
#include "mode13/hosts/shared/sharp_scale.hpp"
#include "mode13/pc/video.hpp"

namespace hosts {

// How a 32-bit host pixel holds its colour: 0xAARRGGBB as a number (SDL's
// textures, X images, chafa), or red, green, blue and alpha bytes in memory
// order (a canvas's ImageData).
enum class ChannelOrder { argb, rgba_bytes };

// The ColourLookup (sharp_scale.hpp) of a colour table, alpha opaque.
ColourLookup colour_lookup(const pc::DacPalette& dac, ChannelOrder order);
inline ColourLookup argb_lookup(const pc::DacPalette& dac) {
  return colour_lookup(dac, ChannelOrder::argb);
}

// One 32-bit pixel per frame-buffer byte; out holds at least 64,000 pixels
// (a shorter span is filled as far as it goes).
void frame_to_argb(const pc::FrameBuffer& frame, const pc::DacPalette& dac,
                   std::span<std::uint32_t> out);
// The same through a lookup already made.
void frame_through(const pc::FrameBuffer& frame, const ColourLookup& lookup,
                   std::span<std::uint32_t> out);

// The lookup of the colour table last given, made again only when the
// table changed.
class KeptLookup {
 public:
  explicit KeptLookup(ChannelOrder order = ChannelOrder::argb) : order_(order) {}
  // True when dac differs from the table given last (or is the first).
  bool update(const pc::DacPalette& dac);
  const ColourLookup& lookup() const { return lookup_; }

 private:
  ChannelOrder order_;
  pc::DacPalette dac_{};
  bool have_dac_ = false;
  ColourLookup lookup_{};
};

// The frame through the colour table, kept from one frame to the next:
// while the colour table stands, only the tiles that changed are converted.
class ArgbFrame {
 public:
  explicit ArgbFrame(ChannelOrder order = ChannelOrder::argb)
      : pixels_(pc::frame_buffer_size), lookup_(order) {}

  // Brings pixels() up to date with frame and dac. Returns the parts of the
  // frame whose pixels changed (frame coordinates): the whole frame the
  // first time, after invalidate(), and when the colour table changed;
  // nothing when the frame is as last time.
  const std::vector<ScreenRect>& update(const pc::FrameBuffer& frame, const pc::DacPalette& dac);
  // The next update converts, and reports, the whole frame.
  void invalidate() { damage_.reset(); }
  // Whether the last update converted the whole frame.
  bool whole_frame() const { return whole_frame_; }
  // 320 x 200 pixels in the channel order asked for.
  std::span<const std::uint32_t> pixels() const { return pixels_; }
  // The colour table's lookup as of the last update.
  const ColourLookup& lookup() const { return lookup_.lookup(); }

 private:
  std::vector<std::uint32_t> pixels_;
  FrameDamage damage_;
  KeptLookup lookup_;
  bool whole_frame_ = false;
};

// A host's picture of the frame scaled on the CPU (as SharpScaler::scale),
// kept up to date by scaling only what changed, straight from the frame's
// colour indices.
class ScaledPicture {
 public:
  explicit ScaledPicture(PictureReader reader = PictureReader::this_process) : scaler_(reader) {}

  // Brings the width x height picture at out, rows pitch apart, up to date
  // with frame and dac. Unless redraw is set, out must still hold what the
  // last call left there; a new size, pitch, buffer or factors redraws by
  // itself. Returns the parts of the picture that changed (picture
  // coordinates, possibly overlapping): everything on a redraw or a new
  // colour table, nothing when the frame is as last time, and nothing, with
  // nothing written, when SharpScaler::scale would refuse the sizes.
  const std::vector<ScreenRect>& update(const pc::FrameBuffer& frame, const pc::DacPalette& dac,
                                        std::span<std::uint32_t> out, int width, int height,
                                        std::size_t pitch, UpscaleFactors factors, bool redraw);
  // Whether the last update changed the whole picture.
  bool whole_picture() const { return whole_picture_; }

 private:
  FrameDamage damage_;
  KeptLookup lookup_;
  SharpScaler scaler_;
  std::vector<ScreenRect> joined_;  // the frame's changed parts, joined across bands
  std::vector<ScreenRect> changed_;
  bool whole_picture_ = false;
  // What the picture in out was last made for.
  const std::uint32_t* out_ = nullptr;
  std::size_t out_size_ = 0;
  int width_ = 0;
  int height_ = 0;
  std::size_t pitch_ = 0;
  UpscaleFactors factors_{0, 0};
};

}  // namespace hosts
