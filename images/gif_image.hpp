// One frame of a GIF recording: which rectangle of the screen it stores,
// through which colour table, and which pixels it leaves transparent.
#pragma once

#include <gif_lib.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "mode13/images/capture.hpp"
#include "mode13/images/image_scale.hpp"

namespace mode13::gif {

// The longest delay one GIF frame can carry, in hundredths of a second.
inline constexpr int max_gif_delay_cs = 65535;

// 0xRRGGBB of each of the 256 colour registers, scaled to 8 bits as for PNG.
using ColourLookup = std::array<std::uint32_t, 256>;
ColourLookup colour_lookup(const pc::DacPalette& dac);

// 0xRRGGBB of every pixel as a viewer shows it, top line first.
using ShownColours = std::vector<std::uint32_t>;
ShownColours shown_colours(const pc::FrameBuffer& pixels, const ColourLookup& lookup);

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
};

// The part of rect on the screen.
Rect clamped_to_screen(Rect rect);

// The smallest rectangle holding every pixel whose colour differs; empty
// when none does.
Rect changed_rect(const ShownColours& before, const ShownColours& after);

// A GIF colour table: a power of two entries, 2..256.
using ColourTable = std::vector<GifColorType>;
ColourTable colour_table(const ColourLookup& lookup);

// The screen to store and what the viewer shows before it.
struct FrameView {
  const Capture& screen;
  const ShownColours& colours;  // of screen
  const ShownColours& before;
};

struct ImagePlan {
  Rect rect;  // in screen pixels
  bool unchanged_transparent = false;
  int transparent_index = NO_TRANSPARENT_COLOR;
  std::optional<ColourTable> local_table;        // nullopt: the global table
  std::array<GifPixelType, 256> stored_index{};  // screen index -> index stored
};

// How to store rect of the view. With the global table the screen's
// indices are stored as they are; otherwise a local table holds just the
// colours stored. With unchanged_transparent, pixels whose colour is as
// before are stored as an index no other pixel of the image needs: nullopt
// when there is none free.
std::optional<ImagePlan> plan_image(const FrameView& view, Rect rect, bool global_table,
                                    bool unchanged_transparent);

// Writes the graphics control block (delay, transparency, leave in place)
// and the image, each screen pixel a block at scale; the plan's rectangle
// is clamped to the screen. False on a failure, with gif->Error set.
bool put_image(GifFileType* gif, const ImagePlan& plan, const FrameView& view, int delay_cs,
               const ImageScale& scale);

}  // namespace mode13::gif
