// Reading a GIF back with giflib, as a viewer would: every frame composited
// over the ones before by the GIF's own disposal rules.
#pragma once

#include <gif_lib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace mode13_test {

// The decoded file, owning copies of all its data. When ok is false, frames may still hold the
// pictures read before decoding stopped, so check ok first.
struct DecodedGif {
  bool ok = false;
  int width = 0;
  int height = 0;
  bool loops_forever = false;  // a NETSCAPE2.0 block with loop count 0
  struct Frame {
    std::vector<std::uint32_t> canvas;  // 0xRRGGBB of every pixel once the frame is drawn
    int delay_cs = 0;
    int left = 0, top = 0, width = 0, height = 0;
    bool local_table = false;
    bool transparency = false;
    // As stored: the rectangle's indices, rows top first, the table they
    // index (the frame's own or the global one), and the graphic control.
    std::vector<std::uint8_t> indices;
    std::vector<std::uint32_t> colour_table;
    int disposal = DISPOSAL_UNSPECIFIED;
    // The default lies outside 0..255, so it matches no pixel.
    int transparent_index = NO_TRANSPARENT_COLOR;
  };
  std::vector<Frame> frames;
};

// Packs red highest: 24, 28, 89 becomes 0x181C59.
inline std::uint32_t rgb_of(const GifColorType& c) {
  return static_cast<std::uint32_t>(c.Red) << 16 | static_cast<std::uint32_t>(c.Green) << 8 |
         c.Blue;
}

inline bool loops_forever(const SavedImage& image) {
  const auto& blocks = image.ExtensionBlocks;
  // The name and its data are neighbouring blocks, so the loop stops one short of the end to keep
  // i + 1 in range. The data is a 1 followed by the count in two bytes.
  for (int i = 0; i + 1 < image.ExtensionBlockCount; ++i) {
    if (blocks[i].Function == APPLICATION_EXT_FUNC_CODE && blocks[i].ByteCount == 11 &&
        std::memcmp(blocks[i].Bytes, "NETSCAPE2.0", 11) == 0 && blocks[i + 1].ByteCount == 3 &&
        blocks[i + 1].Bytes[0] == 1 && blocks[i + 1].Bytes[1] == 0 && blocks[i + 1].Bytes[2] == 0) {
      return true;
    }
  }
  return false;
}

inline DecodedGif decode_gif(const std::string& path) {
  DecodedGif result;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (gif == nullptr) return result;
  if (DGifSlurp(gif) != GIF_OK) {
    DGifCloseFile(gif, &error);
    return result;
  }
  result.width = gif->SWidth;
  result.height = gif->SHeight;
  const std::size_t size = static_cast<std::size_t>(result.width) * result.height;
  std::vector<std::uint32_t> canvas(size, 0);
  std::vector<std::uint32_t> saved;
  int previous_disposal = DISPOSAL_UNSPECIFIED;
  GifImageDesc previous{};
  result.ok = true;
  for (int n = 0; n < gif->ImageCount; ++n) {
    const SavedImage& image = gif->SavedImages[n];
    const GifImageDesc& d = image.ImageDesc;
    if (n == 0) result.loops_forever = loops_forever(image);
    GraphicsControlBlock control{};
    // A frame without a graphic control leaves this block untouched. With a plain zero here, index
    // 0 would then count as transparent.
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, n, &control);
    // The frame before leaves its rectangle as its disposal says.
    if (previous_disposal == DISPOSE_BACKGROUND || previous_disposal == DISPOSE_PREVIOUS) {
      // This rectangle passed the bounds check when it was drawn, so the indices stay inside the
      // canvas.
      for (int y = previous.Top; y < previous.Top + previous.Height; ++y) {
        for (int x = previous.Left; x < previous.Left + previous.Width; ++x) {
          const std::size_t i = static_cast<std::size_t>(y) * result.width + x;
          canvas[i] = previous_disposal == DISPOSE_PREVIOUS ? saved[i] : 0;
        }
      }
    }
    // Has to run after the previous frame's disposal and before this frame is drawn, since this is
    // the state to go back to.
    if (control.DisposalMode == DISPOSE_PREVIOUS) saved = canvas;
    const ColorMapObject* map = d.ColorMap != nullptr ? d.ColorMap : gif->SColorMap;
    if (map == nullptr || d.Left < 0 || d.Top < 0 || d.Left + d.Width > result.width ||
        d.Top + d.Height > result.height) {
      // A missing colour table or a frame reaching outside the canvas ends decoding; earlier
      // frames are kept.
      result.ok = false;
      break;
    }
    for (int y = 0; y < d.Height; ++y) {
      for (int x = 0; x < d.Width; ++x) {
        const int index = image.RasterBits[static_cast<std::size_t>(y) * d.Width + x];
        // Tested before the range check, so a transparent index may lie beyond the table.
        if (index == control.TransparentColor) continue;
        if (index >= map->ColorCount) {
          result.ok = false;
          continue;
        }
        // At width 320, the first pixel of a frame at left 5, top 10 goes to 10 * 320 + 5 = 3205.
        canvas[static_cast<std::size_t>(d.Top + y) * result.width + d.Left + x] =
            rgb_of(map->Colors[index]);
      }
    }
    std::vector<std::uint32_t> table;
    for (int i = 0; i < map->ColorCount; ++i) table.push_back(rgb_of(map->Colors[i]));
    // The values follow the order of Frame's fields. The canvas is copied, so later frames do not
    // alter this one.
    result.frames.push_back(
        {canvas, control.DelayTime, d.Left, d.Top, d.Width, d.Height, d.ColorMap != nullptr,
         control.TransparentColor != NO_TRANSPARENT_COLOR,
         std::vector<std::uint8_t>(image.RasterBits,
                                   image.RasterBits + static_cast<std::size_t>(d.Width) * d.Height),
         table, control.DisposalMode, control.TransparentColor});
    previous_disposal = control.DisposalMode;
    previous = d;
  }
  // Frees giflib's images and tables, which is possible because the result points at none of them.
  DGifCloseFile(gif, &error);
  return result;
}

}  // namespace mode13_test
