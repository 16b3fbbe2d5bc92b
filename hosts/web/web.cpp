// The web host: a program in a canvas of the page, driven by the browser's
// animation callbacks, with the page's keys and mouse. run_page reads the
// URL's parameters and starts the program they name.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "mode13/hosts/shared/keymap.hpp"
#include "mode13/hosts/shared/letterbox.hpp"
#include "mode13/hosts/shared/present.hpp"
#include "mode13/hosts/web/frame_clock.hpp"
#include "mode13/hosts/web/key_codes.hpp"
#include "mode13/hosts/web/page.hpp"
#include "mode13/hosts/web/run_page.hpp"
#include "mode13/hosts/web/url_query.hpp"
#include "mode13/hosts/web/web_options.hpp"
#include "mode13/hosts/web/web_run.hpp"
#include "mode13/pc/host/display.hpp"
#include "mode13/pc/host/keyboard.hpp"
#include "mode13/pc/host/mouse.hpp"
#include "mode13/pc/keyboard.hpp"
#include "mode13/pc/mouse.hpp"
#include "mode13/pc/video.hpp"

namespace hosts {
namespace {

// The largest the screen's canvas grows, per side.
constexpr int largest_upscale = 8192;

class CanvasDisplay final : public pc::Display {
 public:
  bool open() override {
    pc::set_mouse_present(true);
    shown_ = false;
    presents_ = {};
    return true;
  }
  void close() override { pc::set_mouse_present(false); }

  // Draws only what changed: most frames of these programs change a few
  // pixels, many change none. A new colour table or picture size, or a
  // frame changed in most places, is drawn whole.
  void present(const pc::FrameBuffer& frame, const pc::DacPalette& dac) override {
    const page::AreaSize area = page::picture_area();
    const bool resized = area.width != area_.width || area.height != area_.height;
    if (resized) {
      area_ = area;
      picture_ = letterbox(area.width, area.height, /*square_pixels=*/false);
      factors_ = upscale_factors(picture_, largest_upscale);
      if (picture_.w > 0 && picture_.h > 0) page::place_screen(picture_, factors_);
    }
    if (picture_.w <= 0 || picture_.h <= 0) {
      shown_ = false;
      return;
    }
    if (!shown_ || resized) rgba_.invalidate();
    const std::vector<ScreenRect>& changed = rgba_.update(frame, dac);
    if (changed.empty()) return;
    shown_ = true;
    if (rgba_.whole_frame() || mostly_changed(changed)) {
      page::draw_picture(bytes(rgba_.pixels()), factors_);
      ++presents_.whole;
    } else {
      page::draw_picture(bytes(rgba_.pixels()), factors_, changed);
      ++presents_.changed_only;
    }
  }

  // The frame buffer as it stands (between frames, the frame last
  // presented) drawn whole onto a canvas aside from the page's, as a present
  // of everything draws it.
  void draw_whole_aside() {
    if (!shown_) return;
    aside_.resize(pc::frame_buffer_size);
    frame_through(pc::video_memory(), rgba_.lookup(), aside_);
    page::draw_picture_aside(bytes(aside_), factors_);
  }

  // Where the point of the picture's area (CSS pixels) falls on the frame
  // buffer.
  FramePoint frame_point(double css_x, double css_y) const {
    return output_to_frame(css_x * area_.ratio, css_y * area_.ratio, picture_);
  }

  struct Presents {
    long whole = 0;         // the whole picture drawn
    long changed_only = 0;  // only the changed rectangles drawn
  };
  const Presents& presents() const { return presents_; }

 private:
  // Past half the frame, one whole draw costs the browser less than the
  // many small ones.
  static bool mostly_changed(const std::vector<ScreenRect>& changed) {
    long area = 0;
    for (const ScreenRect& r : changed) area += static_cast<long>(r.w) * r.h;
    return area * 2 > static_cast<long>(pc::frame_buffer_size);
  }

  static const std::uint8_t* bytes(std::span<const std::uint32_t> pixels) {
    return reinterpret_cast<const std::uint8_t*>(pixels.data());
  }

  page::AreaSize area_;
  ScreenRect picture_;  // where the screen's canvas lies in the area
  UpscaleFactors factors_;
  bool shown_ = false;
  ArgbFrame rgba_{ChannelOrder::rgba_bytes};  // the frame as the canvas takes it
  std::vector<std::uint32_t> aside_;
  Presents presents_;
};

// The page's keyboard and mouse between frames.
struct PageInput {
  bool left_shift = false, right_shift = false, ctrl = false, alt = false;
  bool caps_lock = false, num_lock = true;  // as a PC starts
  bool mouse_seen = false;                  // the program's pointer holds until the mouse moves
  FramePoint mouse;
  std::uint8_t buttons = 0;
  std::uint8_t pressed = 0;  // went down since the last frame

  std::uint8_t shift_flags() const {
    std::uint8_t flags = 0;
    if (right_shift) flags |= pc::shift_right_shift;
    if (left_shift) flags |= pc::shift_left_shift;
    if (ctrl) flags |= pc::shift_ctrl;
    if (alt) flags |= pc::shift_alt;
    if (num_lock) flags |= pc::shift_num_lock;
    if (caps_lock) flags |= pc::shift_caps_lock;
    return flags;
  }
};

struct WebHost final : WebFrameHost {
  void before_frame(long) override {
    pc::set_shift_flags(input.shift_flags());
    if (input.mouse_seen) {
      // A click shorter than a frame still shows for one frame.
      pc::host_mouse_state(input.mouse.x, input.mouse.y,
                           static_cast<std::uint8_t>(input.buttons | input.pressed));
    }
    input.pressed = 0;
  }
  void present() override {
    const double began = emscripten_get_now();
    if (pc::display_is_open()) display.present(pc::video_memory(), pc::dac());
    present_ms += emscripten_get_now() - began;
  }

  CanvasDisplay display;
  PageInput input;
  FrameClock clock;
  WebRunOptions options;
  const pc::Program* program = nullptr;
  std::unique_ptr<WebRun> run;
  // The page's frame cost: the time spent in frames and presenting, and in
  // presenting alone.
  double work_ms = 0;
  double present_ms = 0;
};

WebHost& host() {
  static WebHost the_host;
  return the_host;
}

bool running() { return host().run && host().run->report().state == RunState::running; }

void show_if_ended() {
  const RunReport& report = host().run->report();
  if (report.state == RunState::ended) {
    page::show_end(host().program->name, report.status, report.standard_error);
  }
}

EM_BOOL on_animation_frame(double now_ms, void*) {
  if (!running()) return EM_FALSE;
  const int due = host().clock.frames_due(now_ms);
  if (due == 0) return EM_TRUE;
  const double began = emscripten_get_now();
  host().run->run_frames(due);
  host().work_ms += emscripten_get_now() - began;
  show_if_ended();
  return running() ? EM_TRUE : EM_FALSE;
}

void start_run() {
  WebHost& h = host();
  h.run.reset();  // the last run's display and standard error go first
  h.run = std::make_unique<WebRun>(*h.program, h.options, h.display, h);
  h.input.pressed = 0;
  h.work_ms = 0;
  h.present_ms = 0;
  h.clock.pause();
  page::show_running(h.program->name);
  h.run->start();
  show_if_ended();
  if (running()) emscripten_request_animation_frame_loop(on_animation_frame, nullptr);
}

void track_modifier(std::uint16_t usage, bool down) {
  PageInput& in = host().input;
  if (usage == hid::left_shift) in.left_shift = down;
  if (usage == hid::right_shift) in.right_shift = down;
  if (usage == hid::left_ctrl || usage == hid::right_ctrl) in.ctrl = down;
  if (usage == hid::left_alt || usage == hid::right_alt) in.alt = down;
}

void hold_key(std::uint16_t usage, bool held) {
  if (const auto scan_code = scan_code_of(usage)) pc::set_key_held(*scan_code, held);
}

bool is_modifier(std::uint16_t usage) { return usage >= hid::left_ctrl && usage <= hid::right_alt; }

// true: the program took the key, so the browser's own action is held back.
EM_BOOL on_key_down(int, const EmscriptenKeyboardEvent* e, void*) {
  const auto usage = hid_usage_from_code(e->code);
  if (!usage) return EM_FALSE;
  PageInput& in = host().input;
  track_modifier(*usage, true);
  hold_key(*usage, true);
  const LockStates locks = lock_states_shown(e->code, e->key, e->shiftKey);
  if (locks.caps_lock) in.caps_lock = *locks.caps_lock;
  if (locks.num_lock) in.num_lock = *locks.num_lock;
  if (*usage == hid::caps_lock && !e->repeat) in.caps_lock = !in.caps_lock;
  if (*usage == hid::num_lock && !e->repeat) in.num_lock = !in.num_lock;
  if ((*usage == hid::enter || *usage == hid::keypad_enter) && e->altKey) {
    if (!e->repeat) page::toggle_fullscreen();
    return EM_TRUE;
  }
  if (!running() || e->metaKey) return EM_FALSE;  // the desktop's shortcuts are not the program's
  if (is_modifier(*usage)) return EM_TRUE;        // the program reads them as shift flags
  const KeyModifiers modifiers{e->shiftKey != 0, e->ctrlKey != 0, e->altKey != 0, in.caps_lock,
                               in.num_lock};
  // Held keys repeat as the BIOS typematic would.
  const auto word = bios_key_word(*usage, modifiers);
  if (!word) return EM_FALSE;
  pc::type_key(*word);
  return EM_TRUE;
}

EM_BOOL on_key_up(int, const EmscriptenKeyboardEvent* e, void*) {
  if (const auto usage = hid_usage_from_code(e->code)) {
    track_modifier(*usage, false);
    hold_key(*usage, false);
  }
  return EM_FALSE;
}

std::uint8_t pc_buttons(unsigned short browser_buttons) {
  std::uint8_t buttons = 0;
  if (browser_buttons & 1) buttons |= pc::mouse_left;
  if (browser_buttons & 2) buttons |= pc::mouse_right;
  if (browser_buttons & 4) buttons |= pc::mouse_middle;
  return buttons;
}

EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* e, void*) {
  PageInput& in = host().input;
  // Button releases are heard on the whole window, so that one outside the
  // canvas still lets go; their position is not the canvas's.
  if (type != EMSCRIPTEN_EVENT_MOUSEUP) {
    in.mouse_seen = true;
    in.mouse = host().display.frame_point(e->targetX, e->targetY);
  }
  const std::uint8_t now = pc_buttons(e->buttons);
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN)
    in.pressed |= static_cast<std::uint8_t>(now & ~in.buttons);
  in.buttons = now;
  return running() && type != EMSCRIPTEN_EVENT_MOUSEMOVE ? EM_TRUE : EM_FALSE;
}

EM_BOOL on_blur(int, const EmscriptenFocusEvent*, void*) {
  PageInput& in = host().input;
  in.left_shift = in.right_shift = in.ctrl = in.alt = false;
  in.buttons = 0;
  pc::release_held_keys();  // released elsewhere, their key ups go there
  return EM_FALSE;
}

EM_BOOL on_visibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  if (e->hidden) host().clock.pause();
  return EM_FALSE;
}

void listen() {
  const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
  emscripten_set_keydown_callback(window, nullptr, true, on_key_down);
  emscripten_set_keyup_callback(window, nullptr, true, on_key_up);
  // The picture's whole area, its bars beside the picture too.
  emscripten_set_mousedown_callback("#picture", nullptr, true, on_mouse);
  emscripten_set_mouseup_callback(window, nullptr, true, on_mouse);
  emscripten_set_mousemove_callback("#picture", nullptr, true, on_mouse);
  emscripten_set_blur_callback(window, nullptr, true, on_blur);
  emscripten_set_visibilitychange_callback(nullptr, true, on_visibility);
}

}  // namespace
}  // namespace hosts

// What the page and the browser tests call.
extern "C" {

EMSCRIPTEN_KEEPALIVE void web_run_again() {
  if (hosts::host().program != nullptr && !hosts::running()) hosts::start_run();
}

// 0 running, 1 stopped after the planned frames, 2 ended, -1 nothing runs.
EMSCRIPTEN_KEEPALIVE int web_state() {
  if (!hosts::host().run) return -1;
  return static_cast<int>(hosts::host().run->report().state);
}

EMSCRIPTEN_KEEPALIVE long web_frames() {
  return hosts::host().run ? hosts::host().run->report().frames : 0;
}

EMSCRIPTEN_KEEPALIVE double web_work_ms() { return hosts::host().work_ms; }

EMSCRIPTEN_KEEPALIVE double web_present_ms() { return hosts::host().present_ms; }

// How many presents drew the whole picture (which 0) or only what changed (1).
EMSCRIPTEN_KEEPALIVE long web_presents(int which) {
  const auto& presents = hosts::host().display.presents();
  return which == 0 ? presents.whole : presents.changed_only;
}

// Presents the frame buffer as it stands, for tests that change it between
// frames.
EMSCRIPTEN_KEEPALIVE void web_present() { hosts::host().present(); }

// Draws the picture last presented whole onto Module.page.aside, a canvas of
// the screen's size, for tests to hold beside the screen.
EMSCRIPTEN_KEEPALIVE void web_draw_whole_aside() { hosts::host().display.draw_whole_aside(); }

EMSCRIPTEN_KEEPALIVE const std::uint8_t* web_frame_buffer() { return pc::video_memory().data(); }

// 768 bytes: red, green, blue (0..63) of each colour register.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* web_colour_table() {
  static std::array<std::uint8_t, 768> table;
  const pc::DacPalette& dac = pc::dac();
  for (std::size_t i = 0; i < dac.size(); ++i) {
    table[i * 3] = dac[i].red;
    table[i * 3 + 1] = dac[i].green;
    table[i * 3 + 2] = dac[i].blue;
  }
  return table.data();
}

}  // extern "C"

namespace hosts {

int run_page(mode13::ProgramList programs) {
  const ParsedUrlQuery url = parse_url_query(page::url_search());
  if (url.problem) {
    page::show_problem(*url.problem);
    return 0;
  }
  const UrlQuery& query = url.query;
  const ParsedWebOptions parsed = parse_web_options(
      programs, query.first("program").value_or(std::string(programs.front()->name)),
      query.first("clock"), query.first("frames"), query.all("key"));
  if (parsed.problem) {
    page::show_problem(*parsed.problem);
    return 0;
  }
  host().program = parsed.program;
  host().options = parsed.options;
  listen();
  start_run();
  return 0;
}

}  // namespace hosts
