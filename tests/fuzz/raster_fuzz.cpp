// The raster library under arbitrary calls: a sequence of state changes,
// drawing, image, text, palette and pointer operations read from the input.
// No operation may touch memory outside its buffers or the frame buffer (the
// address checker watches; video memory is a global of its own, so a byte
// just past it is caught too); a drawing may change only pixels inside the
// clip window; and every drawing, run from the same screen and state with
// the fast paths allowed and then forbidden, must leave the same screen and
// line style.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "fuzz_input.hpp"
#include "mode13/hosts/headless/headless_display.hpp"
#include "mode13/pc/host/display.hpp"
#include "mode13/pc/host/machine.hpp"
#include "mode13/pc/video.hpp"
#include "mode13/raster/fills.hpp"
#include "mode13/raster/images.hpp"
#include "mode13/raster/internal.hpp"
#include "mode13/raster/lines.hpp"
#include "mode13/raster/mouse.hpp"
#include "mode13/raster/palette.hpp"
#include "mode13/raster/surface.hpp"
#include "mode13/raster/text.hpp"

namespace {

using pc::FrameBuffer;
using raster::gr_state;

constexpr int width = pc::screen_width;
constexpr int height = pc::screen_height;
// Bounds the work one input can ask for, since a drawing step runs twice and copies and compares
// whole screens.
constexpr int max_operations = 48;
// Buffers larger than the screen find nothing new and slow the run down.
constexpr std::size_t max_buffer = 70000;

// The abort is what the fuzzer records as a crash, so the message has to be printed first.
[[noreturn]] void fail(const char* what, const char* operation) {
  std::fprintf(stderr, "raster fuzz: %s after %s\n", what, operation);
  std::abort();
}

// y counts up from the bottom row while memory starts with the top one: on the 320 x 200 screen
// (0, 199) is index 0 and (0, 0) is 199 * 320 = 63680. Callers must pass a place on the screen, as
// a negative result would wrap to a huge index.
std::size_t frame_index(int x, int y) {
  return static_cast<std::size_t>((height - 1 - y) * width + x);
}

// The clip window as drawing must honour it: each bound cut to the screen.
struct Window {
  // The x_end and y_end bounds are exclusive: the first column and row past the window.
  int x_min, x_end, y_min, y_end;
};

// Clamping keeps every bound usable as a column or row count, so x from -40 to 400 becomes 0 to
// 320. Reversed bounds stay reversed, and changed_outside treats them as an empty window.
Window window_of(const raster::ClipWindow& c) {
  return {std::clamp<int>(c.x_min, 0, width), std::clamp<int>(c.x_end, 0, width),
          std::clamp<int>(c.y_min, 0, height), std::clamp<int>(c.y_end, 0, height)};
}

// One call with its arguments already chosen. check_drawing invokes draw twice, so the function
// must hold its arguments by value and must not read the fuzz input, or the two runs would differ.
struct Drawing {
  const char* name;
  std::function<void()> draw;
  bool clipped = true;  // false: the operation ignores the clip window by design
};

// Static: three screens are too much for the stack of a fuzzing thread.
FrameBuffer start_screen, fast_screen;

// The flag is global to the library, so it is put back to false for the steps that follow.
void run_path(const Drawing& d, bool slow) {
  raster::detail::force_slow_paths = slow;
  d.draw();
  raster::detail::force_slow_paths = false;
}

// The line style is left out because a drawing may change it; check_drawing compares it between
// the two paths instead. The derived fields are not compared either.
bool same_settings(const raster::DrawState& a, const raster::DrawState& b) {
  return a.color == b.color && a.color_mask == b.color_mask && a.write_mode == b.write_mode &&
         a.clip.x_min == b.clip.x_min && a.clip.x_end == b.clip.x_end &&
         a.clip.y_min == b.clip.y_min && a.clip.y_end == b.clip.y_end &&
         a.fill_pattern == b.fill_pattern;
}

// Compares the screen after the fast run with the one before it, so check_drawing must have filled
// both. The early return matters for a window reaching the right edge: at x = 320 in row 0 the
// index would be 64000, one past the last pixel.
bool same_pixels(int x, int y, int count) {
  if (count <= 0) return true;
  const std::size_t i = frame_index(x, y);
  return std::memcmp(&fast_screen[i], &start_screen[i], static_cast<std::size_t>(count)) == 0;
}

// Row by row: rows outside the window whole, rows inside left and right of it.
bool changed_outside(const Window& win) {
  // An empty or reversed window admits no pixel, so every row is then compared whole.
  const bool empty = win.x_min >= win.x_end || win.y_min >= win.y_end;
  for (int y = 0; y < height; ++y) {
    if (empty || y < win.y_min || y >= win.y_end) {
      if (!same_pixels(0, y, width)) return true;
    } else if (!same_pixels(0, y, win.x_min) || !same_pixels(win.x_end, y, width - win.x_end)) {
      return true;
    }
  }
  return false;
}

// Runs the drawing twice from one saved screen and state, first with the fast paths allowed, then
// with the slow ones forced. The settings are checked after the first run, before the restore
// would hide a change.
void check_drawing(const Drawing& d) {
  start_screen = pc::video_memory();
  const raster::DrawState state = gr_state;

  run_path(d, false);
  fast_screen = pc::video_memory();
  const std::uint16_t fast_style = gr_state.line_style;
  if (!same_settings(gr_state, state)) fail("a drawing changed the caller's settings", d.name);

  // Both must go back before the second run: write modes can depend on the pixels already there,
  // and a line style changed by the first run would give the second a different start.
  pc::video_memory() = start_screen;
  gr_state = state;
  run_path(d, true);
  if (gr_state.line_style != fast_style)
    fail("fast and slow paths leave different line styles", d.name);
  // Once the two screens are known to be equal, checking fast_screen against the clip window
  // covers both paths.
  if (pc::video_memory() != fast_screen) fail("fast and slow paths draw different pixels", d.name);

  if (!d.clipped) return;
  if (changed_outside(window_of(state.clip)))
    fail("a pixel outside the clip window changed", d.name);
}

// --- State ---------------------------------------------------------------

std::int16_t write_mode(fuzz::Input& in) {
  return in.flag() ? in.in_range<std::int16_t>(0, 3) : in.any16();
}

// Changes only the global state that later steps start from; a bad effect shows up when a
// following drawing is checked.
void change_state(fuzz::Input& in) {
  switch (in.in_range(0, 7)) {
    case 0:
      gr_state.color = in.flag() ? in.byte() : in.any16();
      break;
    case 1:
      gr_state.color_mask = in.flag() ? in.byte() : in.any16();
      break;
    case 2:
      gr_state.write_mode = write_mode(in);
      break;
    case 3:
      gr_state.line_style = in.flag() ? 0xFFFF : in.any_u16();
      break;
    case 4: {
      // Separate declarators are evaluated in order, so an input gives the same corners on every
      // compiler. Arguments written straight into the call would have no fixed order.
      const auto x1 = in.coordinate(), y1 = in.coordinate(), x2 = in.coordinate(),
                 y2 = in.coordinate();
      raster::gr_set_clip(x1, y1, x2, y2);
      break;
    }
    case 5:  // callers may assign the window directly, with any values
      gr_state.clip = {in.coordinate(), in.coordinate(), in.coordinate(), in.coordinate()};
      break;
    case 6: {
      // Input::bytes pads to the length asked for, so the fixed-size span over 8 bytes is valid
      // even when the input runs out.
      const auto pattern = in.bytes(8);
      raster::gr_set_pattern(std::span<const std::uint8_t, 8>(pattern.data(), 8));
      break;
    }
    default:  // the derived fields too, as a caller who skips the setters might
      gr_state.masked_color = in.any16();
      gr_state.color_or_inv_mask = in.any16();
      gr_state.inv_mask = in.any16();
      gr_state.slow_path = in.any16();
      break;
  }
}

// --- Drawing -------------------------------------------------------------

// Image bytes from the input, or a stretch of the screen itself.
std::function<std::span<const std::uint8_t>()> picture_source(fuzz::Input& in, long needed) {
  // One value in six picks the screen as the source, so that a drawing may read pixels it has just
  // written. The offset may equal the buffer size, which leaves an empty span.
  if (in.in_range(0, 5) == 0) {
    const auto offset = in.in_range<std::size_t>(0, pc::frame_buffer_size);
    const auto size = in.in_range<std::size_t>(0, pc::frame_buffer_size - offset);
    // The span is made at each call, and the screen is restored between the two runs, so both
    // start from the same picture bytes.
    return [offset, size] {
      return std::span<const std::uint8_t>(pc::video_memory()).subspan(offset, size);
    };
  }
  // Shared ownership keeps the bytes alive and in one place however often the function object is
  // copied, so the spans it returns stay valid while the drawing exists.
  auto bytes =
      std::make_shared<std::vector<std::uint8_t>>(in.bytes(in.buffer_size(needed, max_buffer)));
  return [bytes] { return std::span<const std::uint8_t>(*bytes); };
}

// The view does not own the bytes, which must outlive it. Its length is explicit, so zero bytes
// inside the text are passed on too.
std::string_view as_text(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// All four coordinates are read before the operation is chosen, even where it uses only two or
// three of them.
Drawing line_drawing(fuzz::Input& in) {
  const auto a = in.coordinate(), b = in.coordinate(), c = in.coordinate(), d = in.coordinate();
  switch (in.in_range(0, 7)) {
    case 0:
      return {"gr_plot", [=] { raster::gr_plot(a, b); }};
    case 1:
      return {"gr_line", [=] { raster::gr_line(a, b, c, d); }};
    case 2:
      return {"gr_line_rel", [=] { raster::gr_line_rel(a, b, c, d); }};
    case 3:
      return {"gr_hline", [=] { raster::gr_hline(a, b, c); }};
    case 4:
      return {"gr_vline", [=] { raster::gr_vline(a, b, c); }};
    case 5:
      return {"gr_box", [=] { raster::gr_box(a, b, c, d); }};
    case 6:
      return {"gr_box_rel", [=] { raster::gr_box_rel(a, b, c, d); }};
    default: {
      // The operation takes a raw offset instead of coordinates, and 16 bits reach up to 65535,
      // beyond the 64000 pixels of the screen.
      const auto offset = in.any_u16();
      return {"gr_write_pixel", [=] { raster::gr_write_pixel(offset); }, false};
    }
  }
}

Drawing fill_drawing(fuzz::Input& in) {
  const auto a = in.coordinate(), b = in.coordinate(), c = in.coordinate(), d = in.coordinate();
  switch (in.in_range(0, 4)) {
    case 0:
      return {"gr_fill_rect", [=] { raster::gr_fill_rect(a, b, c, d); }};
    case 1:
      return {"gr_fill_rect_rel", [=] { raster::gr_fill_rect_rel(a, b, c, d); }};
    case 2:
      return {"gr_pattern_rect", [=] { raster::gr_pattern_rect(a, b, c, d); }};
    case 3:
      return {"gr_pattern_rect_rel", [=] { raster::gr_pattern_rect_rel(a, b, c, d); }};
    default:
      return {"gr_clear", [=] { raster::gr_clear(a); }, false};
  }
}

Drawing image_drawing(fuzz::Input& in) {
  const auto x = in.coordinate(), y = in.coordinate(), w = in.extent(), h = in.extent();
  const int kind = in.in_range(0, 2);
  // Bit images pack eight pixels to a byte with each row rounded up: a width of 9 needs (9 + 7) /
  // 8 = 2 bytes. Sizes may be negative here; buffer_size turns a negative product into 0.
  const long row_bytes = kind == 2 ? (w + 7) / 8 : w;
  const auto source = picture_source(in, row_bytes * h);
  switch (kind) {
    case 0:
      return {"gr_put_image", [=] { raster::gr_put_image(source(), x, y, w, h); }};
    case 1:
      return {"gr_put_image_transparent",
              [=] { raster::gr_put_image_transparent(source(), x, y, w, h); }};
    default:
      return {"gr_put_bits", [=] { raster::gr_put_bits(source(), x, y, w, h); }};
  }
}

Drawing text_drawing(fuzz::Input& in) {
  const auto x = in.coordinate(), y = in.coordinate();
  // Either one of the fonts 0 and 1 or any number at all, so that unknown fonts are tried as well.
  const std::int16_t font = in.flag() ? in.in_range<std::int16_t>(0, 1) : in.any16();
  if (in.in_range(0, 2) == 0) {
    const std::int16_t code = in.flag() ? in.byte() : in.any16();
    return {"gr_draw_char", [=] { raster::gr_draw_char(x, y, code, font); }};
  }
  auto text =
      std::make_shared<std::vector<std::uint8_t>>(in.bytes(in.in_range<std::size_t>(0, 80)));
  if (in.flag()) {
    return {"gr_draw_string", [=] { raster::gr_draw_string(x, y, as_text(*text), font); }};
  }
  return {"gr_draw_string_centred",
          [=] { raster::gr_draw_string_centred(x, y, as_text(*text), font); }};
}

Drawing drawing(fuzz::Input& in) {
  switch (in.in_range(0, 3)) {
    case 0:
      return line_drawing(in);
    case 1:
      return fill_drawing(in);
    case 2:
      return image_drawing(in);
    default:
      return text_drawing(in);
  }
}

// --- Reading back and copies ---------------------------------------------

std::uint8_t screen_pixel(int x, int y) {
  // Off the screen the expected colour is 0, which is what gr_get_pixel and gr_get_image are held
  // to there. The test also keeps frame_index within the buffer.
  if (x < 0 || x >= width || y < 0 || y >= height) return 0;
  return pc::video_memory()[frame_index(x, y)];
}

void get_image(fuzz::Input& in) {
  const auto x = in.coordinate(), y = in.coordinate(), w = in.extent(), h = in.extent();
  // The buffer starts with bytes from the input, not zeros, and a copy is kept, so a write into a
  // buffer that is too short can be noticed.
  std::vector<std::uint8_t> out = in.bytes(in.buffer_size(long{w} * h, max_buffer));
  const std::vector<std::uint8_t> before = out;
  raster::gr_get_image(out, x, y, w, h);
  // The signs are tested first, so the conversion to an unsigned size happens only for positive
  // widths and heights.
  const bool fits = w >= 1 && h >= 1 && out.size() >= static_cast<std::size_t>(w) * h;
  if (!fits) {
    if (out != before) fail("an image read with a short buffer changed it", "gr_get_image");
    return;
  }
  for (int k = 0; k < h; ++k) {
    for (int c = 0; c < w; ++c) {
      // The first row of the buffer is the top row of the picture: with y = 10 and h = 5, k = 0 is
      // compared with row 14 and k = 4 with row 10. The sums are made in int, so a coordinate near
      // 32767 runs off the screen instead of wrapping back onto it.
      if (out[static_cast<std::size_t>(k) * w + c] != screen_pixel(x + c, y + h - 1 - k)) {
        fail("the image read back differs from the screen", "gr_get_image");
      }
    }
  }
}

// A source and a destination: separate buffers, the same one, or two
// overlapping stretches of one.
void copy_between_buffers(fuzz::Input& in) {
  const auto w = in.extent(), h = in.extent();
  const bool mirror = in.flag();
  const long needed = long{w} * h;
  const int layout = in.in_range(0, 2);
  std::vector<std::uint8_t> a = in.bytes(in.buffer_size(needed, 4096));
  std::vector<std::uint8_t> b = in.bytes(in.buffer_size(needed, 4096));
  std::span<const std::uint8_t> source = a;
  std::span<std::uint8_t> destination = b;
  if (layout == 1) {
    // Copying in place must give the same picture as copying to a separate buffer, so this layout
    // gets the full check below.
    destination = a;
  } else if (layout == 2 && !a.empty()) {
    // The shifted destination is shorter than the source by the shift, so it may be too small for
    // the picture even when the source is not.
    const auto shift = in.in_range<std::size_t>(0, a.size() - 1);
    destination = std::span<std::uint8_t>(a).subspan(shift);
  }
  // Taken before the call, because a copy in place overwrites its own source.
  const std::vector<std::uint8_t> original = a;
  if (mirror) {
    raster::gr_mirror_copy(source, destination, w, h);
  } else {
    raster::gr_flip_copy(source, destination, w, h);
  }
  const bool fits = w >= 1 && h >= 1 && source.size() >= static_cast<std::size_t>(needed) &&
                    destination.size() >= static_cast<std::size_t>(needed);
  if (!fits || layout == 2) return;  // partly overlapping: any picture, but no fault
  for (int r = 0; r < h; ++r) {
    for (int c = 0; c < w; ++c) {
      // For a mirror copy of width 4, column 0 must come from column 3 of the same row; for a flip
      // of height 3, row 0 must come from row 2 with the columns unchanged.
      const std::size_t from = mirror ? static_cast<std::size_t>(r) * w + (w - 1 - c)
                                      : static_cast<std::size_t>(h - 1 - r) * w + c;
      if (destination[static_cast<std::size_t>(r) * w + c] != original[from]) {
        fail("the copied picture is wrong", mirror ? "gr_mirror_copy" : "gr_flip_copy");
      }
    }
  }
}

void read_back(fuzz::Input& in) {
  switch (in.in_range(0, 3)) {
    case 0:
      get_image(in);
      break;
    case 1: {
      const auto x = in.coordinate(), y = in.coordinate();
      if (raster::gr_get_pixel(x, y) != screen_pixel(x, y)) fail("wrong pixel", "gr_get_pixel");
      break;
    }
    case 2:
      copy_between_buffers(in);
      break;
    default: {
      const auto text = in.bytes(in.in_range<std::size_t>(0, 80));
      // The width is not checked; the call is made for its memory accesses, with any bytes as text
      // and any font number.
      raster::gr_string_width(as_text(text), in.any16());
      break;
    }
  }
}

// --- Palette, modes, pointer ---------------------------------------------

void check_dac() {
  // The colour registers hold six bits a channel, so 63 is the highest value. This is checked
  // after every palette step, whichever call it made.
  for (const auto& e : pc::dac()) {
    if (e.red > 63 || e.green > 63 || e.blue > 63) fail("a colour register above 63", "palette");
  }
}

void palette(fuzz::Input& in) {
  // The narrow range steps two past each end of the 256 entries, 0 to 255.
  const auto index = in.flag() ? in.in_range<std::int16_t>(-2, 257) : in.any16();
  switch (in.in_range(0, 7)) {
    case 0:
      raster::pal_set_entry(index, in.any16(), in.any16(), in.any16());
      break;
    case 1: {
      // Starting at 0 keeps the range check valid even if the call leaves the values alone for an
      // index outside the palette.
      std::int16_t r = 0, g = 0, b = 0;
      raster::pal_get_entry(index, r, g, b);
      if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255)
        fail("entry out of range", "pal_get_entry");
      break;
    }
    case 2:
      raster::pal_copy_entry(index, in.in_range<std::int16_t>(-2, 257));
      break;
    case 3:
      raster::pal_load_entry(index);
      break;
    case 4:
      raster::pal_load_all();
      break;
    case 5:
      raster::pal_build_ramps();
      break;
    case 6:
      raster::pal_dac_set_register(index, in.any16(), in.any16(), in.any16());
      break;
    default: {
      const auto count = in.flag() ? in.in_range<std::int16_t>(-1, 300) : in.any16();
      // Each register takes three bytes, so a count of 300 asks for 900. Counts above 341 need
      // more than the 1024 allowed, and so come with a table that is too short.
      const auto table = in.bytes(in.buffer_size(long{count} * 3, 1024));
      raster::pal_dac_set_block(table, index, count);
      break;
    }
  }
  check_dac();
}

// Nothing is compared here; these calls change the mode and pointer between the steps that are.
void modes_and_pointer(fuzz::Input& in) {
  switch (in.in_range(0, 7)) {
    case 0:
      raster::gr_set_mode();
      break;
    case 1:
      raster::gr_restore_mode();
      break;
    case 2:
      raster::gr_set_text_mode();
      break;
    case 3:
      raster::gr_wait_retraces(in.in_range<std::uint16_t>(0, 3));
      break;
    case 4: {
      const auto image = in.bytes(64);
      raster::gr_pointer_shape(std::span<const std::uint8_t, 64>(image.data(), 64), in.any16(),
                               in.any16());
      break;
    }
    case 5:
      raster::gr_pointer_show();
      break;
    case 6:
      raster::gr_pointer_hide();
      break;
    default: {
      const auto x = in.coordinate(), y = in.coordinate();
      raster::gr_pointer_move(x, y);
      break;
    }
  }
}

// --- One run -------------------------------------------------------------

hosts::HeadlessDisplay headless_display;

// The machine and library keep their state in globals that outlast a run, so all of it is reset
// first; otherwise a failure might depend on earlier inputs and not repeat from its own. The
// screen is filled last, so that no setup step can overwrite it.
void start_fresh(fuzz::Input& in) {
  pc::reset_machine();
  pc::install_display(&headless_display);
  pc::use_virtual_retrace(true);
  raster::gr_reset_library();
  raster::detail::force_slow_paths = false;
  raster::gr_set_mode();
  // Something on the screen for write modes and transparency to work on.
  std::uint32_t seed = in.any_u16();
  for (auto& byte : pc::video_memory()) {
    // Unsigned arithmetic wraps by definition, and the top byte is used because the low bits of
    // such a generator repeat after short periods. Two bytes of input thus fix the whole screen.
    seed = seed * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(seed >> 24);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  start_fresh(in);
  // A step that runs out of input part way still finishes, as the provider then returns the low
  // end of each range; the loop stops before the next one.
  for (int n = 0; n < max_operations && !in.empty(); ++n) {
    // Half of the ten values lead to drawings, which carry the strictest checks, and two to state
    // changes, so drawings meet varied settings.
    switch (in.in_range(0, 9)) {
      case 0:
      case 1:
        change_state(in);
        break;
      case 2:
        read_back(in);
        break;
      case 3:
        palette(in);
        break;
      case 4:
        modes_and_pointer(in);
        break;
      default:
        // The drawing is built completely before it is run, so no input is consumed between its
        // fast and slow runs.
        check_drawing(drawing(in));
        break;
    }
  }
  return 0;
}
