/*
 * Drives the mouse through a register block, draws a software pointer on the frame buffer, and
 * turns extended keys into one-byte codes. Mouse calls load gr_int_regs, pass through
 * gr_call_interrupt to the replaceable interrupt_service, and read their results back from the
 * same block. The pointer functions work on detail::pointer instead: showing saves the pixels
 * underneath before drawing, and hiding puts them back. Hiding works out the covered area afresh,
 * so position and hot spot must not change while the pointer is shown.
 */
#include "mode13/raster/mouse.hpp"

#include <algorithm>
#include <limits>
#include <string_view>

#include "mode13/pc/keyboard.hpp"
#include "mode13/pc/mouse.hpp"
#include "mode13/pc/video.hpp"
#include "mode13/raster/images.hpp"
#include "mode13/raster/mouse_detail.hpp"

namespace raster {

IntRegs gr_int_regs{};

namespace detail {

PointerState pointer{};

// Serves the mouse interrupt alone; for another number it returns false with the registers
// untouched.
bool pc_interrupt(std::uint8_t number, pc::MouseRegisters& registers) {
  if (number != gr_mouse_interrupt) return false;
  pc::mouse_interrupt(registers);
  return true;
}

InterruptService interrupt_service = pc_interrupt;

void reset_pointer_and_registers() {
  pointer = PointerState{};
  gr_int_regs = IntRegs{};
}

}  // namespace detail

namespace {

// --- Driver calls --------------------------------------------------------

// Driver units are 8 to a library pixel; rows count down from the top.
constexpr int units_per_pixel = 8;
constexpr int top_row = 199;

// Negative pixels wrap to 16-bit two's complement: -1 becomes -8, sent as 0xFFF8.
std::uint16_t to_units(int pixels) {
  return static_cast<std::uint16_t>(static_cast<unsigned>(pixels * units_per_pixel) & 0xFFFF);
}

// Sets AX alone; the other registers go in as the block holds them, so arguments must be stored
// first. The result is AX after the call, or the function number itself if the service declined.
std::uint16_t driver_call(std::uint16_t function) {
  gr_int_regs.ax = function;
  gr_call_interrupt(gr_mouse_interrupt);
  return gr_int_regs.ax;
}

void driver_call(std::uint16_t function, std::uint16_t cx, std::uint16_t dx) {
  gr_int_regs.cx = cx;
  gr_int_regs.dx = dx;
  driver_call(function);
}

// --- Pointer -------------------------------------------------------------

constexpr int pointer_size = 8;

// The part of the pointer's 8 x 8 square on the screen; empty when it is
// wholly off the screen.
struct Rect {
  int left, bottom, width, height;
  bool empty() const { return width < 1 || height < 1; }
};

// Works in int and trims each side in turn. With x 2 and hot_x 5, left is -3, so the width becomes
// 5 and left 0; with left 316 the width is cut to 4. Wholly off the screen, a size drops to 0 or
// below: left 330 gives width -10.
Rect pointer_rect() {
  const detail::PointerState& p = detail::pointer;
  Rect r{p.x - p.hot_x, p.y - p.hot_y, pointer_size, pointer_size};
  if (r.left < 0) {
    r.width = r.left + pointer_size;
    r.left = 0;
  }
  if (r.bottom < 0) {
    r.height = r.bottom + pointer_size;
    r.bottom = 0;
  }
  if (r.left + r.width > pc::screen_width) r.width = pc::screen_width - r.left;
  if (r.bottom + r.height > pc::screen_height) r.height = pc::screen_height - r.bottom;
  return r;
}

// Rows are packed at the trimmed width, so saving and restoring must use the same rectangle. It
// must not be empty, as a negative size would turn into a huge count.
std::span<std::uint8_t> saved_part(const Rect& r) {
  return std::span(detail::pointer.saved).first(static_cast<std::size_t>(r.width * r.height));
}

bool fits_16_bits(int v) {
  return v >= std::numeric_limits<std::int16_t>::min() &&
         v <= std::numeric_limits<std::int16_t>::max();
}

// --- Keyboard ------------------------------------------------------------

constexpr std::array<std::uint8_t, 128> make_key_translation() {
  // Scan codes not filled in below stay 0, which gr_poll_key_extended also returns when no key is
  // waiting.
  std::array<std::uint8_t, 128> table{};
  // Alt with a letter: 80h + the capital letter, along each row of keys.
  constexpr std::string_view letter_rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  constexpr std::uint8_t row_scan_codes[] = {0x10, 0x1E, 0x2C};
  for (std::size_t row = 0; row < 3; ++row) {
    for (std::size_t i = 0; i < letter_rows[row].size(); ++i) {
      // For example Alt+Q, scan code 0x10, gives 0x80 + 0x51 = 0xD1.
      table[row_scan_codes[row] + i] = static_cast<std::uint8_t>(0x80 + letter_rows[row][i]);
    }
  }
  // F1..F10 plain, with Shift, Ctrl and Alt.
  for (std::uint8_t i = 0; i < 10; ++i) {
    // The four runs of ten scan codes do not overlap: plain F1 to F10 take 0x3B to 0x44 and give
    // 0x80 to 0x89.
    table[0x3B + i] = static_cast<std::uint8_t>(0x80 + i);
    table[0x54 + i] = static_cast<std::uint8_t>(0x90 + i);
    table[0x5E + i] = static_cast<std::uint8_t>(0xA0 + i);
    table[0x68 + i] = static_cast<std::uint8_t>(0xE0 + i);
  }
  struct Key {
    std::uint8_t scan, code;
  };
  constexpr Key keys[] = {
      {0x0F, 0x8F},                              // Shift+Tab
      {0x47, 0x8A}, {0x48, 0x8D}, {0x49, 0x9A},  // Home, Up, PgUp
      {0x4B, 0x8B}, {0x4D, 0x9B},                // Left, Right
      {0x4F, 0x8C}, {0x50, 0x8E}, {0x51, 0x9C},  // End, Down, PgDn
      {0x52, 0x9D}, {0x53, 0x9E},                // Ins, Del
      {0x72, 0xAE},                              // Ctrl+PrtSc
      {0x73, 0xAB}, {0x74, 0xBB},                // Ctrl+Left, Ctrl+Right
      {0x75, 0xAC}, {0x76, 0xBC}, {0x77, 0xAA},  // Ctrl+End, Ctrl+PgDn, Ctrl+Home
  };
  for (const Key key : keys) table[key.scan] = key.code;
  return table;
}

}  // namespace

const std::array<std::uint8_t, 128> gr_key_translation = make_key_translation();

void gr_call_interrupt(std::uint8_t number) {
  IntRegs& block = gr_int_regs;
  pc::MouseRegisters r;
  r.ax = block.ax;
  r.bx = block.bx;
  r.cx = block.cx;
  r.dx = block.dx;
  r.si = block.si;
  r.di = block.di;
  r.es = block.es;
  // The marker is swapped for the real segment in the copy only, but a served call writes the
  // resulting DS back over the marker.
  r.ds = block.ds == gr_keep_data_segment ? detail::program_data_segment : block.ds;
  // An unserved interrupt leaves the whole block as the caller set it.
  if (!detail::interrupt_service(number, r)) return;
  block = {static_cast<std::uint8_t>(r.carry ? 1 : 0),
           static_cast<std::uint8_t>(r.zero ? 1 : 0),
           r.ax,
           r.bx,
           r.cx,
           r.dx,
           r.si,
           r.di,
           r.es,
           r.ds};
}

std::uint16_t gr_mouse_reset() { return driver_call(pc::mouse_reset); }

// The reset status is kept at once, since each later call overwrites AX.
std::uint16_t gr_mouse_init() {
  const std::uint16_t status = gr_mouse_reset();
  gr_mouse_ratio(1, 1);
  gr_mouse_x_range(0, 319);
  gr_mouse_y_range(0, top_row);
  return status;
}

void gr_mouse_status(std::int16_t& x, std::int16_t& y, std::int16_t& buttons) {
  driver_call(pc::mouse_get_status);
  x = static_cast<std::int16_t>(gr_int_regs.cx >> 3);
  // Rows are flipped back to count from the bottom: DX 792 is driver row 99, so y is 100.
  y = static_cast<std::int16_t>(top_row - (gr_int_regs.dx >> 3));
  buttons = static_cast<std::int16_t>(gr_int_regs.bx);
  // Holding Alt counts as pressing the middle button.
  if (gr_alt_down() != 0) buttons = static_cast<std::int16_t>(buttons | gr_button_middle);
}

void gr_mouse_set_position(std::int16_t x, std::int16_t y) {
  driver_call(pc::mouse_set_position, to_units(x), to_units(top_row - y));
}

void gr_mouse_x_range(std::int16_t minimum, std::int16_t maximum) {
  driver_call(pc::mouse_x_range, to_units(minimum), to_units(maximum));
}

void gr_mouse_y_range(std::int16_t minimum, std::int16_t maximum) {
  driver_call(pc::mouse_y_range, to_units(minimum), to_units(maximum));
}

void gr_mouse_ratio(std::int16_t horizontal, std::int16_t vertical) {
  driver_call(pc::mouse_set_ratio, static_cast<std::uint16_t>(horizontal),
              static_cast<std::uint16_t>(vertical));
}

void gr_pointer_shape(std::span<const std::uint8_t, 64> image, std::int16_t hot_x,
                      std::int16_t hot_y) {
  const bool was_shown = detail::pointer.shown != 0;
  // Hide before the hot spot changes, or the saved pixels would go back in the wrong place.
  if (was_shown) gr_pointer_hide();
  std::copy(image.begin(), image.end(), detail::pointer.image.begin());
  detail::pointer.hot_x = hot_x;
  detail::pointer.hot_y = hot_y;
  if (was_shown) gr_pointer_show();
}

void gr_pointer_show() {
  detail::PointerState& p = detail::pointer;
  const Rect r = pointer_rect();
  if (!r.empty()) {
    // The background must be read before the image is put, or the pointer's own pixels would be
    // saved.
    gr_get_image(saved_part(r), static_cast<std::int16_t>(r.left),
                 static_cast<std::int16_t>(r.bottom), static_cast<std::int16_t>(r.width),
                 static_cast<std::int16_t>(r.height));
  }
  // The image itself is put unclamped; the put clips it to the window.
  const int left = p.x - p.hot_x, bottom = p.y - p.hot_y;
  // A corner outside 16 bits is far off the screen, so skipping the put loses nothing, while a
  // narrowing cast could wrap it into view.
  if (fits_16_bits(left) && fits_16_bits(bottom)) {
    gr_put_image_transparent(p.image, static_cast<std::int16_t>(left),
                             static_cast<std::int16_t>(bottom), pointer_size, pointer_size);
  }
  p.shown = 1;
}

void gr_pointer_hide() {
  detail::PointerState& p = detail::pointer;
  // With the pointer hidden, the saved pixels may be out of date and must not be drawn.
  if (p.shown == 0) return;
  const Rect r = pointer_rect();
  if (!r.empty()) {
    gr_put_image(saved_part(r), static_cast<std::int16_t>(r.left),
                 static_cast<std::int16_t>(r.bottom), static_cast<std::int16_t>(r.width),
                 static_cast<std::int16_t>(r.height));
  }
  p.shown = 0;
}

// The old place is restored before x and y change. A move to a new position also shows a pointer
// that was hidden; a move to the same position does nothing.
void gr_pointer_move(std::int16_t x, std::int16_t y) {
  detail::PointerState& p = detail::pointer;
  if (x == p.x && y == p.y) return;
  gr_pointer_hide();
  p.x = x;
  p.y = y;
  gr_pointer_show();
}

// Nonzero while Alt is down; the value is the masked flag itself, so compare it with 0, not 1.
std::int16_t gr_alt_down() { return pc::shift_flags() & pc::shift_alt; }

std::int16_t gr_poll_key_extended() {
  const pc::ConsoleInput first = pc::direct_console_input();
  if (!first.waiting) return 0;
  if (first.character != 0) return first.character;
  // An extended key: its scan code follows.
  const pc::ConsoleInput scan = pc::direct_console_input();
  // The mask keeps the index within the 128 entries. Up, for example, arrives as 0 and then 0x48,
  // and returns 0x8D.
  return gr_key_translation[scan.character & 0x7F];
}

}  // namespace raster
