#include "mode13/raster/images.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "mode13/pc/video.hpp"
#include "mode13/raster/internal.hpp"

namespace raster {
namespace {

// Sizes of 16-bit values: the product needs no more than 32 bits.
bool sizes_valid(std::size_t buffer_size, int w, int h, int row_bytes) {
  return w >= 1 && h >= 1 &&
         buffer_size >= static_cast<std::uint32_t>(h) * static_cast<std::uint32_t>(row_bytes);
}

// Frame-buffer offset of library point (x, y), which lies on the screen.
std::ptrdiff_t offset_of(int x, int y) {
  return static_cast<std::ptrdiff_t>(detail::pixel_offset(x, y));
}

// The next stored row is one display line further down in memory.
constexpr std::ptrdiff_t next_stored_row = pc::screen_width;

// The part of a picture a put writes: `rows` stored rows, `columns` pixels
// of each from picture column `first_column`; its first pixel lands at
// frame-buffer offset `at`. Small enough to pass in two registers.
struct Block {
  int at, rows, first_column, columns;
};

// Whether a w x h picture at (x, y) lies wholly inside the window, so that
// a put may write it whole with no clipping: the fast path (unless a test
// turned the fast paths off).
bool takes_fast_path(const detail::Window& win, int x, int y, int w, int h) {
  return win.x_min <= x && x + w <= win.x_end && win.y_min <= y && y + h <= win.y_end &&
         !detail::force_slow_paths;
}

// The whole of a w x h picture at (x, y), which lies on the screen.
Block whole(int x, int y, int w, int h) {
  return {static_cast<int>(offset_of(x, y + h - 1)), h, 0, w};
}

// The block of a w x h picture at (x, y) that lies inside the window, from
// stored row first_row; false when none does. Stored row k lands on library
// row y + h - 1 - k.
[[gnu::always_inline]] inline bool clip_block(const detail::Window& win, int x, int y, int w, int h,
                                              int& first_row, Block& block) {
  first_row = std::max(0, y + h - win.y_end);
  const int end_row = std::min(h, y + h - win.y_min);
  const int first_column = std::max(0, win.x_min - x);
  const int end_column = std::min(w, win.x_end - x);
  if (first_row >= end_row || first_column >= end_column) return false;
  block = {static_cast<int>(offset_of(x + first_column, y + h - 1 - first_row)),
           end_row - first_row, first_column, end_column - first_column};
  return true;
}

// row(screen, source, n) for each row of a block; `rows` is its first stored
// row, stored rows are `stride` bytes apart. Offsets step rather than
// pointers, which could leave their buffers after the last row.
template <typename RowOp>
[[gnu::always_inline]] inline void for_block_rows(const std::uint8_t* rows, std::size_t stride,
                                                  Block b, RowOp row) {
  std::uint8_t* screen = detail::frame();
  std::ptrdiff_t at = b.at;
  auto from = static_cast<std::size_t>(b.first_column);
  const auto n = static_cast<std::size_t>(b.columns);
  for (int k = 0; k < b.rows; ++k, at += next_stored_row, from += stride) {
    row(screen + at, rows + from, n);
  }
}

// Rows of an opaque picture. Sprite rows are short, where a call to the C
// library costs more than the copy: up to 16 bytes move as two overlapping
// words, each loaded before either is stored. The way is chosen once per
// call, not per row: every row of a block is as wide.
template <typename Word>
[[gnu::always_inline]] inline void copy_two_words(std::uint8_t* screen, const std::uint8_t* source,
                                                  std::size_t n) {
  Word head, tail;
  std::memcpy(&head, source, sizeof(Word));
  std::memcpy(&tail, source + n - sizeof(Word), sizeof(Word));
  std::memcpy(screen, &head, sizeof(Word));
  std::memcpy(screen + n - sizeof(Word), &tail, sizeof(Word));
}

// One to three bytes one at a time.
[[gnu::always_inline]] inline void copy_bytes(std::uint8_t* screen, const std::uint8_t* source,
                                              std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) screen[i] = source[i];
}

// Longer rows by the C library; memmove, since a picture may come from the
// screen itself. Out of line, so that the short ways need no stack frame;
// the block goes in as plain values, which cost nothing to pass.
[[gnu::noinline]] void move_rows(const std::uint8_t* source, std::size_t stride, int at, int rows,
                                 std::size_t n) {
  std::uint8_t* screen = detail::frame();
  std::size_t from = 0;
  for (int k = 0; k < rows; ++k, at += next_stored_row, from += stride) {
    std::memmove(screen + at, source + from, n);
  }
}

[[gnu::always_inline]] inline void copy_block(const std::uint8_t* rows, std::size_t stride,
                                              Block b) {
  if (b.columns > 16) {
    move_rows(rows + b.first_column, stride, b.at, b.rows, static_cast<std::size_t>(b.columns));
  } else if (b.columns >= 8) {
    for_block_rows(rows, stride, b, copy_two_words<std::uint64_t>);
  } else if (b.columns >= 4) {
    for_block_rows(rows, stride, b, copy_two_words<std::uint32_t>);
  } else {
    for_block_rows(rows, stride, b, copy_bytes);
  }
}

// Colour-0 transparency: where a source byte is 0 the screen byte stays,
// elsewhere the source byte replaces it. Done on whole chunks as vector
// operations, since plain byte loops are vectorised into byte shuffles and
// run-time overlap checks at -O3. Up to 16 bytes go as two overlapping
// chunks, both loaded before either is stored, as the opaque rows do;
// longer rows as 16-byte chunks and then the rest the same way. No chunk
// reads screen bytes that an earlier chunk of the row has just stored:
// such a load would wait for the store to finish.
using Chunk16 = std::uint8_t __attribute__((vector_size(16)));
using Chunk8 = std::uint8_t __attribute__((vector_size(8)));
using Chunk4 = std::uint8_t __attribute__((vector_size(4)));

template <typename Chunk>
Chunk load(const std::uint8_t* at) {
  Chunk chunk;
  std::memcpy(&chunk, at, sizeof chunk);
  return chunk;
}

template <typename Chunk>
void store(std::uint8_t* at, Chunk chunk) {
  std::memcpy(at, &chunk, sizeof chunk);
}

template <typename Chunk>
Chunk select_nonzero(Chunk source, Chunk screen) {
  const auto transparent = source == 0;  // all ones where the source byte is 0
  Chunk keep;
  static_assert(sizeof transparent == sizeof keep);
  std::memcpy(&keep, &transparent, sizeof keep);
  return (screen & keep) | source;
}

template <typename Chunk>
[[gnu::always_inline]] inline void copy_nonzero_two_chunks(std::uint8_t* screen,
                                                           const std::uint8_t* source,
                                                           std::size_t n) {
  const std::size_t tail = n - sizeof(Chunk);
  const Chunk head_bytes = select_nonzero(load<Chunk>(source), load<Chunk>(screen));
  const Chunk tail_bytes = select_nonzero(load<Chunk>(source + tail), load<Chunk>(screen + tail));
  store(screen, head_bytes);
  store(screen + tail, tail_bytes);
}

// One to three bytes one at a time, without a branch, which on sprite data
// would mispredict often: the old byte is kept only where s is 0.
[[gnu::always_inline]] inline void copy_nonzero_bytes(std::uint8_t* screen,
                                                      const std::uint8_t* source, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t s = source[i];
    const auto keep = static_cast<std::uint8_t>(-static_cast<int>(s == 0));
    screen[i] = static_cast<std::uint8_t>((screen[i] & keep) | s);
  }
}

// Up to 15 bytes.
[[gnu::always_inline]] inline void copy_nonzero_short(std::uint8_t* screen,
                                                      const std::uint8_t* source, std::size_t n) {
  if (n >= 8) {
    copy_nonzero_two_chunks<Chunk8>(screen, source, n);
  } else if (n >= 4) {
    copy_nonzero_two_chunks<Chunk4>(screen, source, n);
  } else {
    copy_nonzero_bytes(screen, source, n);
  }
}

[[gnu::always_inline]] inline void copy_nonzero_long(std::uint8_t* screen,
                                                     const std::uint8_t* source, std::size_t n) {
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    store(screen + i, select_nonzero(load<Chunk16>(source + i), load<Chunk16>(screen + i)));
  }
  copy_nonzero_short(screen + i, source + i, n - i);
}

[[gnu::always_inline]] inline void copy_nonzero_rows(const std::uint8_t* rows, std::size_t stride,
                                                     Block b) {
  if (b.columns >= 16) {
    for_block_rows(rows, stride, b, copy_nonzero_long);
  } else if (b.columns >= 8) {
    for_block_rows(rows, stride, b, copy_nonzero_two_chunks<Chunk8>);
  } else if (b.columns >= 4) {
    for_block_rows(rows, stride, b, copy_nonzero_two_chunks<Chunk4>);
  } else {
    for_block_rows(rows, stride, b, copy_nonzero_bytes);
  }
}

// The pixels of the set bits of one bitmap byte whose bit 7 is the pixel at
// frame-buffer offset `lead`, found by counting zeros so that a clear bit
// costs nothing. Each pixel is written once, so the order does not change
// the result.
template <bool plain_store>
void put_set_bits(std::uint8_t* screen, std::ptrdiff_t lead, unsigned set, std::uint8_t color) {
  for (; set != 0; set &= set - 1) {
    std::uint8_t& pixel = screen[lead + 7 - std::countr_zero(set)];
    if constexpr (plain_store) {
      pixel = color;
    } else {
      detail::combine_pixel(pixel);
    }
  }
}

// One bitmap row within picture columns first..first+n-1, column `first`
// at frame-buffer offset `at`.
template <bool plain_store>
void put_bit_row(std::uint8_t* screen, std::ptrdiff_t at, const std::uint8_t* bits, int first,
                 int n, std::uint8_t color) {
  const int end = first + n;
  for (int lead = first & ~7; lead < end; lead += 8) {  // lead: the column of bit 7
    unsigned set = bits[lead >> 3];
    if (lead < first) set &= 0xFFu >> (first - lead);
    if (end - lead < 8) set &= 0xFFu << (8 - (end - lead));
    put_set_bits<plain_store>(screen, at + (lead - first), set, color);
  }
}

// The rows of a block of a one-colour bitmap, in the current colour.
template <bool plain_store>
void put_bit_block(const std::uint8_t* rows, std::size_t stride, Block b) {
  const std::uint8_t color = detail::color_byte();
  std::uint8_t* screen = detail::frame();
  std::ptrdiff_t at = b.at;
  std::size_t from = 0;
  if (b.first_column == 0 && b.columns <= 8) {
    // Rows of one byte, as the glyphs of text have: one mask for them all.
    const unsigned mask = 0xFFu << (8 - b.columns);
    for (int k = 0; k < b.rows; ++k, at += next_stored_row, from += stride) {
      put_set_bits<plain_store>(screen, at, rows[from] & mask, color);
    }
    return;
  }
  for (int k = 0; k < b.rows; ++k, at += next_stored_row, from += stride) {
    put_bit_row<plain_store>(screen, at, rows + from, b.first_column, b.columns, color);
  }
}

// Only the fast path stores the colour byte itself; the clipped path always
// goes through the write rule, which with slow_path zero is the same store.
[[gnu::always_inline]] inline void put_whole_bit_block(const std::uint8_t* rows, std::size_t stride,
                                                       Block b) {
  if (detail::plain_stores()) {
    put_bit_block<true>(rows, stride, b);
  } else {
    put_bit_block<false>(rows, stride, b);
  }
}

// Writes the rows of a block of a picture whose stored rows are `stride`
// bytes apart.
using BlockWriter = void (*)(const std::uint8_t* rows, std::size_t stride, Block b);

// A put that did not take the fast path: the window cut afresh if the clip
// has changed, then the whole picture if it lies inside, else the part of it
// inside the window. Out of line, so that the fast path needs no stack frame.
template <BlockWriter write_whole, BlockWriter write_clipped>
[[gnu::noinline]] void put_general(const std::uint8_t* picture, std::size_t stride, int x, int y,
                                   int w, int h) {
  const detail::Window win = detail::drawing_window();
  if (takes_fast_path(win, x, y, w, h)) return write_whole(picture, stride, whole(x, y, w, h));
  int first_row;
  Block block;
  if (clip_block(win, x, y, w, h, first_row, block)) {
    write_clipped(picture + static_cast<std::size_t>(first_row) * stride, stride, block);
  }
}

// The three puts after gr_prepare and the size check. The fast path tests
// the window as last cut, which needs no call, and leaves every other case
// to put_general.
template <BlockWriter write_whole, BlockWriter write_clipped>
[[gnu::always_inline]] inline void put(const std::uint8_t* picture, std::size_t stride, int x,
                                       int y, int w, int h) {
  if (!detail::clip_unchanged() || !takes_fast_path(detail::last_cut.window, x, y, w, h))
      [[unlikely]] {
    return put_general<write_whole, write_clipped>(picture, stride, x, y, w, h);
  }
  write_whole(picture, stride, whole(x, y, w, h));
}

}  // namespace

void gr_put_image(std::span<const std::uint8_t> image, std::int16_t x, std::int16_t y,
                  std::int16_t width, std::int16_t height) {
  detail::prepare();
  const int w = width, h = height;
  if (!sizes_valid(image.size(), w, h, w)) return;
  put<copy_block, copy_block>(image.data(), static_cast<std::size_t>(w), x, y, w, h);
}

void gr_put_image_transparent(std::span<const std::uint8_t> image, std::int16_t x, std::int16_t y,
                              std::int16_t width, std::int16_t height) {
  detail::prepare();
  const int w = width, h = height;
  if (!sizes_valid(image.size(), w, h, w)) return;
  put<copy_nonzero_rows, copy_nonzero_rows>(image.data(), static_cast<std::size_t>(w), x, y, w, h);
}

void gr_put_bits(std::span<const std::uint8_t> bitmap, std::int16_t x, std::int16_t y,
                 std::int16_t width, std::int16_t height) {
  detail::prepare();
  const int w = width, h = height;
  const int stride = (w + 7) / 8;
  if (!sizes_valid(bitmap.size(), w, h, stride)) return;
  put<put_whole_bit_block, put_bit_block<false>>(bitmap.data(), static_cast<std::size_t>(stride), x,
                                                 y, w, h);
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
    std::memcpy(row + first, detail::frame() + offset_of(x + first, y + h - 1 - k),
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
