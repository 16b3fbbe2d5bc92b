#include "raster/images.hpp"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "pc/video.hpp"
#include "raster/internal.hpp"

namespace raster {
namespace {

// The part of a w x h picture at (x, y) that lies inside the window, in
// picture terms: stored rows first_row..end_row-1, columns first_column..
// end_column-1. Worked out once per call so the row loops need no tests.
struct Visible {
  int first_row, end_row, first_column, end_column;
  bool empty() const { return first_row >= end_row || first_column >= end_column; }
};

bool sizes_valid(std::size_t buffer_size, int w, int h, int row_bytes) {
  return w >= 1 && h >= 1 &&
         buffer_size >= static_cast<std::size_t>(h) * static_cast<std::size_t>(row_bytes);
}

bool misses(const detail::Window& win, int x, int y, int w, int h) {
  return x >= win.x_end || x + w <= win.x_min || y >= win.y_end || y + h <= win.y_min;
}

bool wholly_inside(const detail::Window& win, int x, int y, int w, int h) {
  return win.x_min <= x && x + w <= win.x_end && win.y_min <= y && y + h <= win.y_end;
}

// Stored row k lands on library row y + h - 1 - k.
Visible clip_to(const detail::Window& win, int x, int y, int w, int h) {
  return {std::max(0, y + h - win.y_end), std::min(h, y + h - win.y_min),
          std::max(0, win.x_min - x), std::min(w, win.x_end - x)};
}

// Frame-buffer offset of stored row k, column c of a picture at (x, y).
// Loops step offsets rather than pointers, which could leave the buffer
// after the last row.
std::ptrdiff_t offset_at(int x, int y, int h, int k, int c) {
  return static_cast<std::ptrdiff_t>(detail::pixel_offset(x + c, y + h - 1 - k));
}

// The next stored row is one display line further down in memory.
constexpr std::ptrdiff_t next_stored_row = pc::screen_width;

// The path a put takes: the whole picture when it lies inside the window
// (and the fast paths are allowed), else only its visible part. In line in
// every put: a call would cost more than the test.
enum class Path { Nothing, Fast, Clipped };

[[gnu::always_inline]] inline Path choose_path(int x, int y, int w, int h, Visible& visible) {
  const detail::Window win = detail::drawing_window();
  if (misses(win, x, y, w, h)) return Path::Nothing;
  if (wholly_inside(win, x, y, w, h) && !detail::force_slow_paths) {
    visible = {0, h, 0, w};
    return Path::Fast;
  }
  visible = clip_to(win, x, y, w, h);
  return visible.empty() ? Path::Nothing : Path::Clipped;
}

// One row of an opaque picture. Sprite rows are short, where a call to the
// C library costs more than the copy: up to 16 bytes move as two
// overlapping words, each loaded before either is stored.
template <typename Word>
void copy_two_words(std::uint8_t* screen, const std::uint8_t* source, std::size_t n) {
  Word head, tail;
  std::memcpy(&head, source, sizeof(Word));
  std::memcpy(&tail, source + n - sizeof(Word), sizeof(Word));
  std::memcpy(screen, &head, sizeof(Word));
  std::memcpy(screen + n - sizeof(Word), &tail, sizeof(Word));
}

void copy_row(std::uint8_t* screen, const std::uint8_t* source, std::size_t n) {
  if (n > 16) {
    std::memmove(screen, source, n);  // a picture may come from the screen itself
  } else if (n >= 8) {
    copy_two_words<std::uint64_t>(screen, source, n);
  } else if (n >= 4) {
    copy_two_words<std::uint32_t>(screen, source, n);
  } else {
    for (std::size_t i = 0; i < n; ++i) screen[i] = source[i];
  }
}

// Colour-0 transparency, a block at a time: where a source byte is 0 the
// screen byte stays, elsewhere the source byte replaces it. Written as
// whole-word operations because a plain byte loop is vectorised into byte
// shuffles at -O3. Both blocks are loaded before the store, so overlapping
// buffers still give the select of the old bytes.
using Block16 = std::uint8_t __attribute__((vector_size(16)));

void copy_nonzero_16(std::uint8_t* screen, const std::uint8_t* source) {
  Block16 s, d;
  std::memcpy(&s, source, sizeof s);
  std::memcpy(&d, screen, sizeof d);
  const auto transparent = s == 0;  // all ones where the source byte is 0
  Block16 keep;
  static_assert(sizeof transparent == sizeof keep);
  std::memcpy(&keep, &transparent, sizeof keep);
  d = (d & keep) | s;
  std::memcpy(screen, &d, sizeof d);
}

// The same on eight bytes in one 64-bit word: the top bit of each byte of
// `opaque` says whether that source byte is nonzero.
void copy_nonzero_8(std::uint8_t* screen, const std::uint8_t* source) {
  constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7Full;
  std::uint64_t s, d;
  std::memcpy(&s, source, sizeof s);
  std::memcpy(&d, screen, sizeof d);
  const std::uint64_t opaque = (((s & low7) + low7) | s) & ~low7;
  const std::uint64_t take = (opaque >> 7) * 0xFF;
  d = (d & ~take) | s;
  std::memcpy(screen, &d, sizeof d);
}

void copy_nonzero(std::uint8_t* screen, const std::uint8_t* source, int n) {
  int i = 0;
  for (; i + 16 <= n; i += 16) copy_nonzero_16(screen + i, source + i);
  if (i + 8 <= n) {
    copy_nonzero_8(screen + i, source + i);
    i += 8;
  }
  // The last few bytes without a branch, which on sprite data would
  // mispredict often: the old byte is kept only where s is 0.
  for (; i < n; ++i) {
    const std::uint8_t s = source[i];
    const auto keep = static_cast<std::uint8_t>(-static_cast<int>(s == 0));
    screen[i] = static_cast<std::uint8_t>((screen[i] & keep) | s);
  }
}

// One row of a one-colour bitmap from column first to end-1.
template <bool plain_store>
void put_bit_row(std::uint8_t* screen, const std::uint8_t* bits, int first, int end,
                 std::uint8_t color) {
  for (int c = first; c < end; ++c) {
    if ((bits[c >> 3] & (0x80 >> (c & 7))) == 0) continue;
    if constexpr (plain_store) {
      screen[c - first] = color;
    } else {
      detail::combine_pixel(screen[c - first]);
    }
  }
}

// Both image puts: the visible rows of the picture, each handed to copy.
template <typename RowCopy>
void put_visible_rows(std::span<const std::uint8_t> image, std::int16_t x, std::int16_t y,
                      std::int16_t width, std::int16_t height, RowCopy copy) {
  detail::prepare();
  const int w = width, h = height;
  if (!sizes_valid(image.size(), w, h, w)) return;
  Visible v{};
  if (choose_path(x, y, w, h, v) == Path::Nothing) return;
  const int count = v.end_column - v.first_column;
  std::uint8_t* screen = detail::frame();
  std::ptrdiff_t row = offset_at(x, y, h, v.first_row, v.first_column);
  for (int k = v.first_row; k < v.end_row; ++k, row += next_stored_row) {
    const std::uint8_t* source = image.data() + static_cast<std::size_t>(k) * w + v.first_column;
    copy(screen + row, source, count);
  }
}

}  // namespace

void gr_put_image(std::span<const std::uint8_t> image, std::int16_t x, std::int16_t y,
                  std::int16_t width, std::int16_t height) {
  put_visible_rows(image, x, y, width, height,
                   [](std::uint8_t* screen, const std::uint8_t* source, int count) {
                     copy_row(screen, source, static_cast<std::size_t>(count));
                   });
}

void gr_put_image_transparent(std::span<const std::uint8_t> image, std::int16_t x, std::int16_t y,
                              std::int16_t width, std::int16_t height) {
  put_visible_rows(image, x, y, width, height,
                   [](std::uint8_t* screen, const std::uint8_t* source, int count) {
                     copy_nonzero(screen, source, count);
                   });
}

void gr_put_bits(std::span<const std::uint8_t> bitmap, std::int16_t x, std::int16_t y,
                 std::int16_t width, std::int16_t height) {
  detail::prepare();
  const int w = width, h = height;
  const int stride = (w + 7) / 8;
  if (!sizes_valid(bitmap.size(), w, h, stride)) return;
  Visible v{};
  const Path path = choose_path(x, y, w, h, v);
  if (path == Path::Nothing) return;
  // Only the fast path stores the colour byte itself; the clipped path always
  // goes through the write rule, which with slow_path zero is the same store.
  const bool plain = path == Path::Fast && detail::plain_stores();
  const std::uint8_t color = detail::color_byte();
  std::uint8_t* screen = detail::frame();
  std::ptrdiff_t row = offset_at(x, y, h, v.first_row, v.first_column);
  for (int k = v.first_row; k < v.end_row; ++k, row += next_stored_row) {
    const std::uint8_t* bits = bitmap.data() + static_cast<std::size_t>(k) * stride;
    if (plain) {
      put_bit_row<true>(screen + row, bits, v.first_column, v.end_column, color);
    } else {
      put_bit_row<false>(screen + row, bits, v.first_column, v.end_column, color);
    }
  }
}

void gr_get_image(std::span<std::uint8_t> destination, std::int16_t x, std::int16_t y,
                  std::int16_t width, std::int16_t height) {
  const int w = width, h = height;
  if (!sizes_valid(destination.size(), w, h, w)) return;
  // Only the on-screen columns are read; the rest of each row reads as 0.
  const int first = std::clamp(-x, 0, w);
  const int end = std::clamp(pc::screen_width - x, first, w);
  for (int k = 0; k < h; ++k) {
    std::uint8_t* row = destination.data() + static_cast<std::size_t>(k) * w;
    std::memset(row, 0, static_cast<std::size_t>(w));
    const int library_row = y + h - 1 - k;
    if (library_row < 0 || library_row >= pc::screen_height || first == end) continue;
    std::memcpy(row + first, detail::frame() + offset_at(x, y, h, k, first),
                static_cast<std::size_t>(end - first));
  }
}

std::uint8_t gr_get_pixel(std::int16_t x, std::int16_t y) {
  if (x < 0 || x >= pc::screen_width || y < 0 || y >= pc::screen_height) return 0;
  return detail::frame()[detail::pixel_offset(x, y)];
}

void gr_mirror_copy(std::span<const std::uint8_t> source, std::span<std::uint8_t> destination,
                    std::int16_t width, std::int16_t height) {
  const int w = width, h = height;
  if (!sizes_valid(source.size(), w, h, w) || !sizes_valid(destination.size(), w, h, w)) return;
  for (int r = 0; r < h; ++r) {
    const std::size_t row = static_cast<std::size_t>(r) * w;
    if (source.data() == destination.data()) {
      std::reverse(destination.begin() + row, destination.begin() + row + w);
      continue;
    }
    for (int c = 0; c < w; ++c) destination[row + (w - 1 - c)] = source[row + c];
  }
}

void gr_flip_copy(std::span<const std::uint8_t> source, std::span<std::uint8_t> destination,
                  std::int16_t width, std::int16_t height) {
  const int w = width, h = height;
  if (!sizes_valid(source.size(), w, h, w) || !sizes_valid(destination.size(), w, h, w)) return;
  auto row = [w](auto* base, int r) { return base + static_cast<std::size_t>(r) * w; };
  if (source.data() == destination.data()) {
    for (int r = 0; r < h / 2; ++r) {
      std::swap_ranges(row(destination.data(), r), row(destination.data(), r) + w,
                       row(destination.data(), h - 1 - r));
    }
    return;
  }
  // memmove: partly overlapping buffers give a scrambled picture, never a fault.
  for (int r = 0; r < h; ++r) {
    std::memmove(row(destination.data(), h - 1 - r), row(source.data(), r),
                 static_cast<std::size_t>(w));
  }
}

}  // namespace raster
