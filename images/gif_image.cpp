/*
 * Turns a rectangle of the screen into one GIF image. changed_rect finds where two shown screens
 * differ, plan_image picks the colour table, index mapping and transparent index, and put_image
 * writes the image by that plan. Comparisons use shown colours, not indices, so a palette change
 * counts as a change, while a switch between two indices of equal colour does not. Planning and
 * writing need the same view, since a local plan maps just the indices found in it.
 */
#include "mode13/images/gif_image.hpp"

#include <algorithm>
#include <bitset>
#include <memory>
#include <span>
#include <unordered_map>

namespace mode13::gif {
namespace {

constexpr int width = pc::screen_width;

struct MapDeleter {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using ColourMap = std::unique_ptr<ColorMapObject, MapDeleter>;

// Doubles from 2 until the entries fit, as GIF tables come in powers of two: 5 entries give 8, and
// 0 or 1 give 2.
std::size_t table_size_for(std::size_t entries) {
  std::size_t size = 2;
  while (size < entries) size *= 2;
  return size;
}

GifColorType gif_colour(std::uint32_t rgb) {
  // Each cast keeps the low byte: 0x102030 becomes red 0x10, green 0x20, blue 0x30.
  return GifColorType{static_cast<GifByteType>(rgb >> 16), static_cast<GifByteType>(rgb >> 8),
                      static_cast<GifByteType>(rgb)};
}

// The screen indices the image stores as themselves (not transparent).
std::bitset<256> indices_stored(const FrameView& view, Rect rect, bool unchanged_transparent) {
  std::bitset<256> used;
  for (int y = rect.y; y < rect.y + rect.height; ++y) {
    for (int x = rect.x; x < rect.x + rect.width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y * width + x);
      // An unchanged pixel will be stored as transparent, so its index stays free unless another
      // pixel needs it.
      if (unchanged_transparent && view.colours[i] == view.before[i]) continue;
      used.set(view.screen.pixels[i]);
    }
  }
  return used;
}

// Identity for the global table, whose colours are the screen's own; the
// transparent index is one that no stored pixel uses.
bool plan_global(const std::bitset<256>& used, ImagePlan& plan) {
  for (std::size_t i = 0; i < 256; ++i) plan.stored_index[i] = static_cast<GifPixelType>(i);
  if (!plan.unchanged_transparent) return true;
  // Takes the lowest free index: with 0 to 3 in use, that is 4. With all 256 in use the plan is
  // refused.
  for (int i = 0; i < 256; ++i) {
    if (!used.test(static_cast<std::size_t>(i))) {
      plan.transparent_index = i;
      return true;
    }
  }
  return false;
}

// A table of just the distinct colours stored, with one more entry for
// transparency after them.
bool plan_local(const std::bitset<256>& used, const ColourLookup& lookup, ImagePlan& plan) {
  std::vector<std::uint32_t> colours;
  std::unordered_map<std::uint32_t, GifPixelType> entry_of;
  for (std::size_t i = 0; i < 256; ++i) {
    if (!used.test(i)) continue;
    // Indices that show the same colour share one entry: if 3 and 9 are both white and come first,
    // both map to entry 0. At most 256 indices are visited, so the entry number fits in a byte.
    const auto [it, added] =
        entry_of.try_emplace(lookup[i], static_cast<GifPixelType>(colours.size()));
    if (added) colours.push_back(lookup[i]);
    plan.stored_index[i] = it->second;
  }
  std::size_t entries = colours.size();
  if (plan.unchanged_transparent) {
    // A table of 256 colours has no room left for the transparent entry.
    if (entries == 256) return false;
    // Five colours sit at 0 to 4, so transparency gets index 5 and the six entries need a table of
    // 8.
    plan.transparent_index = static_cast<int>(entries++);
  }
  ColourTable table(table_size_for(entries), GifColorType{0, 0, 0});
  for (std::size_t i = 0; i < colours.size(); ++i) table[i] = gif_colour(colours[i]);
  plan.local_table = std::move(table);
  return true;
}

bool put_control_block(GifFileType* gif, const ImagePlan& plan, int delay_cs) {
  GraphicsControlBlock control{};
  // Leaving the image in place is what lets transparent pixels of the next one show the earlier
  // picture.
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  // The delay field has 16 bits; put_image's callers split longer waits.
  control.DelayTime = std::clamp(delay_cs, 0, max_gif_delay_cs);
  control.TransparentColor = plan.transparent_index;
  GifByteType block[4];
  const auto length = EGifGCBToExtension(&control, block);
  return EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), block) == GIF_OK;
}

}  // namespace

ColourLookup colour_lookup(const pc::DacPalette& dac) {
  ColourLookup lookup{};
  for (std::size_t i = 0; i < dac.size(); ++i) {
    lookup[i] = static_cast<std::uint32_t>(pc::dac_to_8bit(dac[i].red)) << 16 |
                static_cast<std::uint32_t>(pc::dac_to_8bit(dac[i].green)) << 8 |
                pc::dac_to_8bit(dac[i].blue);
  }
  return lookup;
}

ShownColours shown_colours(const pc::FrameBuffer& pixels, const ColourLookup& lookup) {
  ShownColours colours(pixels.size());
  std::transform(pixels.begin(), pixels.end(), colours.begin(),
                 [&](std::uint8_t index) { return lookup[index]; });
  return colours;
}

Rect changed_rect(const ShownColours& before, const ShownColours& after) {
  int left = width, right = -1, top = -1, bottom = -1;
  // A vector shorter than the screen limits the comparison to the whole rows that both have.
  const std::size_t pixels = std::min({before.size(), after.size(), pc::frame_buffer_size});
  for (int y = 0; y < pc::screen_height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y * width);
    if (row + width > pixels) break;
    const auto a = before.begin() + static_cast<std::ptrdiff_t>(row);
    const auto b = after.begin() + static_cast<std::ptrdiff_t>(row);
    const auto first = std::mismatch(a, a + width, b).first - a;
    // Equal rows are skipped here, so the search from the right is sure to stop at a difference.
    if (first == width) continue;
    // The last difference, searched from the right end.
    int last = width - 1;
    while (a[last] == b[last]) --last;
    if (top < 0) top = y;
    bottom = y;
    left = std::min(left, static_cast<int>(first));
    right = std::max(right, last);
  }
  if (top < 0) return {};
  // Both edges are inclusive, hence the added one: left 10 and right 12 make a width of 3.
  return {left, top, right - left + 1, bottom - top + 1};
}

Rect clamped_to_screen(Rect rect) {
  // In 64 bits, so that no sum of two ints can overflow.
  const auto clamp = [](long long v, long long low, long long high) {
    return static_cast<int>(std::clamp(v, low, high));
  };
  const int left = clamp(rect.x, 0, width);
  const int top = clamp(rect.y, 0, pc::screen_height);
  // The right edge comes from the unclamped x, so a part off the left side is cut away: x -5 with
  // width 10 becomes x 0 with width 5. Its lower limit is left, so the width is never negative.
  const int right = clamp(static_cast<long long>(rect.x) + std::max(rect.width, 0), left, width);
  const int bottom =
      clamp(static_cast<long long>(rect.y) + std::max(rect.height, 0), top, pc::screen_height);
  return {left, top, right - left, bottom - top};
}

ColourTable colour_table(const ColourLookup& lookup) {
  ColourTable table(lookup.size());
  std::transform(lookup.begin(), lookup.end(), table.begin(), gif_colour);
  return table;
}

std::optional<ImagePlan> plan_image(const FrameView& view, Rect rect, bool global_table,
                                    bool unchanged_transparent) {
  ImagePlan plan;
  // Clamping comes before the pixels are scanned, because indices_stored does not check its
  // bounds.
  plan.rect = rect = clamped_to_screen(rect);
  plan.unchanged_transparent = unchanged_transparent;
  const auto used = indices_stored(view, rect, unchanged_transparent);
  const bool planned = global_table ? plan_global(used, plan)
                                    : plan_local(used, colour_lookup(view.screen.dac), plan);
  if (!planned) return std::nullopt;
  return plan;
}

bool put_image(GifFileType* gif, const ImagePlan& plan, const FrameView& view, int delay_cs,
               const ImageScale& scale) {
  // The control block applies to the image that follows it, so it has to be written first.
  if (!put_control_block(gif, plan, delay_cs)) return false;
  ColourMap map;
  if (plan.local_table) {
    map.reset(
        GifMakeMapObject(static_cast<int>(plan.local_table->size()), plan.local_table->data()));
    if (!map) {
      // Sets the code by hand, so that a caller reading gif->Error finds a reason.
      gif->Error = E_GIF_ERR_NOT_ENOUGH_MEM;
      return false;
    }
  }
  const Rect r = clamped_to_screen(plan.rect);
  const int pw = scale.pixel_width();
  const int ph = scale.pixel_height();
  if (EGifPutImageDesc(gif, r.x * pw, r.y * ph, r.width * pw, r.height * ph, false, map.get()) !=
      GIF_OK) {
    return false;
  }
  // Matters just where keep is true, and then plan_image has set a real index.
  const auto transparent = static_cast<GifPixelType>(plan.transparent_index);
  std::vector<GifPixelType> stored(static_cast<std::size_t>(r.width));
  std::vector<GifPixelType> line(stored.size() * static_cast<std::size_t>(pw));
  for (int y = r.y; y < r.y + r.height; ++y) {
    for (int x = r.x; x < r.x + r.width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y * width + x);
      const bool keep = plan.unchanged_transparent && view.colours[i] == view.before[i];
      stored[static_cast<std::size_t>(x - r.x)] =
          keep ? transparent : plan.stored_index[view.screen.pixels[i]];
    }
    widen_row(stored, pw, line);
    // Each row is repeated to make the pixels ph high: at 5 x 6 a row of 10 pixels becomes 50 wide
    // and is written 6 times.
    for (int copy = 0; copy < ph; ++copy) {
      if (EGifPutLine(gif, line.data(), static_cast<int>(line.size())) != GIF_OK) return false;
    }
  }
  // giflib keeps its copy of a local table until the next image with one,
  // and loses it when the next image has none; the image is complete, so
  // the copy is not needed any more.
  if (gif->Image.ColorMap != nullptr) {
    GifFreeMapObject(gif->Image.ColorMap);
    // Without this, closing the encoder would free the same table again.
    gif->Image.ColorMap = nullptr;
  }
  return true;
}

}  // namespace mode13::gif
