// Scaling the 320 x 200 picture to a host window on the CPU with the look of
// the GPU path: an integer nearest-neighbour upscale, then a linear fit to
// the destination ("sharp bilinear"). Blending happens only across the seams
// between source pixels, so the picture stays crisp at any size; most output
// pixels are plain copies.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "mode13/hosts/shared/letterbox.hpp"
#include "mode13/pc/video.hpp"

namespace hosts {

// 0xAARRGGBB (opaque) for each of the 256 colour registers.
using ColourLookup = std::array<std::uint32_t, 256>;

// Larger outputs are cut to this many pixels on each axis.
inline constexpr int max_sharp_scale_size = 16384;

// Who reads the scaled picture next: this process, or another one (the X
// server, from memory shared with it). For another reader the full cache
// lines of each output row are written past the cache, so a process that
// wakes with cold caches does not first read from memory every line it is
// about to overwrite; the pixels are the same either way.
enum class PictureReader { this_process, another_process };

class SharpScaler {
 public:
  explicit SharpScaler(PictureReader reader = PictureReader::this_process) : reader_(reader) {}

  // Writes width x height 0xAARRGGBB pixels into out, row y starting at
  // out[y * pitch], from the 320 x 200 pixels of source, as an upscale by
  // factors (each taken within 1..max_upscale_factor) followed by a linear
  // scale to width x height. False, with nothing written, when source holds
  // fewer than 64,000 pixels, a size is below 1, pitch is below the width
  // written, or out cannot hold the rows.
  bool scale(std::span<const std::uint32_t> source, UpscaleFactors factors,
             std::span<std::uint32_t> out, int width, int height, std::size_t pitch);
  // The same from the frame's colour indices through lookup: the pixels are
  // exactly those of the frame converted first, without the 32-bit copy.
  bool scale(const pc::FrameBuffer& frame, const ColourLookup& lookup, UpscaleFactors factors,
             std::span<std::uint32_t> out, int width, int height, std::size_t pitch);

  // As scale, but only the output pixels that depend on the source pixels
  // of `changed` (frame coordinates, cut to the frame) are written, with
  // exactly the values scale gives them. Returns that part of the output
  // (empty when nothing was written or the arguments are refused).
  ScreenRect scale_area(std::span<const std::uint32_t> source, UpscaleFactors factors,
                        std::span<std::uint32_t> out, int width, int height, std::size_t pitch,
                        const ScreenRect& changed);
  ScreenRect scale_area(const pc::FrameBuffer& frame, const ColourLookup& lookup,
                        UpscaleFactors factors, std::span<std::uint32_t> out, int width, int height,
                        std::size_t pitch, const ScreenRect& changed);

  // Where an output column or row samples the source: pixel first, blended
  // with first + 1 by weight / 256 (weight 0: a plain copy). Where a seam
  // column meets a seam row, the four pixels are mixed at once with the
  // finer weights (/ 4096), so that rounding twice does not show.
  struct Tap {
    int first = 0;
    std::uint32_t weight = 0;
    std::uint32_t fine_weight = 0;
  };
  // Per source pixel along an axis, where the output pixels that read it
  // begin, and where those reading the pixels before it end.
  struct Reach {
    std::vector<int> begin;
    std::vector<int> end;
  };

 private:
  struct Seam {
    int column = 0;
    Tap tap;
  };

  // The output sizes and factors scale and scale_area work with, or false.
  bool prepare(UpscaleFactors& factors, std::span<std::uint32_t> out, int& width, int& height,
               std::size_t pitch);
  void build_tables(UpscaleFactors factors, int width, int height);
  std::span<const Seam> seams_in(int first_column, int end_column) const;
  // Source reads pixel i (row * 320 + column) as 0xAARRGGBB.
  template <typename Source>
  bool scale_all(const Source& source, UpscaleFactors factors, std::span<std::uint32_t> out,
                 int width, int height, std::size_t pitch);
  template <typename Source>
  ScreenRect scale_part(const Source& source, UpscaleFactors factors, std::span<std::uint32_t> out,
                        int width, int height, std::size_t pitch, const ScreenRect& changed);
  template <typename Source>
  void scale_window(Source source, std::span<std::uint32_t> out, std::size_t pitch,
                    const ScreenRect& window);
  template <typename Source>
  void scale_row(Source source, int row, std::uint32_t* out, int first_column, int end_column,
                 std::span<const Seam> seams) const;
  // count pixels of a finished output row from row to dest.
  void put_row(std::uint32_t* dest, const std::uint32_t* row, std::size_t count) const;

  // The tables below are for this output size and these factors.
  UpscaleFactors factors_{0, 0};
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint16_t> column_source_;  // per output column, the nearest source column
  std::vector<int> column_run_;   // per source column, the first output column nearest to it
  std::vector<Seam> seams_;       // the output columns that blend two
  std::vector<Tap> column_taps_;  // per output column
  std::vector<Tap> row_taps_;     // per output row
  Reach column_reach_;
  Reach row_reach_;
  PictureReader reader_;
  // Two source rows scaled to the output width, and a row blended of them.
  std::vector<std::uint32_t> scaled_rows_[2];
  std::vector<std::uint32_t> blended_row_;
};

}  // namespace hosts
