#include "mode13/hosts/window/window.hpp"

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "mode13/hosts/shared/alt_gate.hpp"
#include "mode13/hosts/shared/frame_pacer.hpp"
#include "mode13/hosts/shared/frame_rate_counter.hpp"
#include "mode13/hosts/shared/hosted_run.hpp"
#include "mode13/hosts/shared/interrupt.hpp"
#include "mode13/hosts/shared/keymap.hpp"
#include "mode13/hosts/window/sdl_display.hpp"
#include "mode13/hosts/window/window_capture.hpp"
#include "mode13/hosts/window/window_notice.hpp"
#include "mode13/pc/host/keyboard.hpp"
#include "mode13/pc/host/mouse.hpp"
#include "mode13/pc/keyboard.hpp"
#include "mode13/pc/mouse.hpp"
#include "mode13/pc/video.hpp"

namespace hosts {
namespace {

KeyModifiers key_modifiers(Uint16 mod) {
  return {(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0,
          (mod & KMOD_CAPS) != 0, (mod & KMOD_NUM) != 0};
}

// The lock states always; the held keys only while the window has focus,
// and Alt only as the gate lets it through.
std::uint8_t bios_shift_flags(Uint16 mod, bool focused, bool alt_seen) {
  std::uint8_t flags = 0;
  if (focused) {
    if (mod & KMOD_RSHIFT) flags |= pc::shift_right_shift;
    if (mod & KMOD_LSHIFT) flags |= pc::shift_left_shift;
    if (mod & KMOD_CTRL) flags |= pc::shift_ctrl;
    if (alt_seen) flags |= pc::shift_alt;
  }
  if (mod & KMOD_SCROLL) flags |= pc::shift_scroll_lock;
  if (mod & KMOD_NUM) flags |= pc::shift_num_lock;
  if (mod & KMOD_CAPS) flags |= pc::shift_caps_lock;
  return flags;
}

// SDL's scancodes are the USB usages the key map takes, ISO keys included.
static_assert(SDL_SCANCODE_A == hid::a && SDL_SCANCODE_BACKSLASH == hid::backslash &&
              SDL_SCANCODE_NONUSHASH == hid::non_us_hash &&
              SDL_SCANCODE_NONUSBACKSLASH == hid::non_us_backslash &&
              SDL_SCANCODE_RALT == hid::right_alt);

bool is_enter(SDL_Scancode code) {
  return code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER;
}

bool is_alt(SDL_Scancode code) { return code == SDL_SCANCODE_LALT || code == SDL_SCANCODE_RALT; }

// With Alt, keys the desktop uses for itself (switching and closing
// windows) when its window manager lets them through.
bool is_desktop_alt_key(SDL_Scancode code) {
  return code == SDL_SCANCODE_TAB || code == SDL_SCANCODE_F4;
}

std::uint8_t mouse_buttons(Uint32 state) {
  std::uint8_t buttons = 0;
  if (state & SDL_BUTTON_LMASK) buttons |= pc::mouse_left;
  if (state & SDL_BUTTON_RMASK) buttons |= pc::mouse_right;
  if (state & SDL_BUTTON_MMASK) buttons |= pc::mouse_middle;
  return buttons;
}

// Taken while the program's code is set up, before main: start-up is timed
// from here (what the dynamic loader did before is not counted).
const auto process_start = std::chrono::steady_clock::now();

void report_first_present() {
  const std::chrono::duration<double, std::milli> since =
      std::chrono::steady_clock::now() - process_start;
  std::fprintf(stderr, "mode13: first frame presented %.1f ms after start\n", since.count());
}

// How long the desktop's cursor stands still over the window before it is
// hidden.
constexpr std::chrono::seconds cursor_idle_time{2};
// How long a window that moved or changed size may take to settle, as the
// desktop tells where it is.
constexpr std::chrono::seconds pointer_settle_time{1};
// The frame whose picture becomes the window's icon.
constexpr long icon_frame = 70;

class WindowHost final : public pc::FrameHost {
 public:
  WindowHost(SdlDisplay& display, const WindowOptions& options, std::string_view program_name)
      : display_(display),
        pacer_(options.frames_per_second),
        report_startup_(options.report_startup),
        show_frame_rate_(options.show_frame_rate),
        capture_(std::string(program_name), options.capture_folder, said_.stream(),
                 complained_.stream()) {}

  void before_frame(long) override {
    stop_ = interrupted_.before_frame();
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    pump_events();
    wait_while_paused();
    const auto mod = static_cast<Uint16>(SDL_GetModState());
    const bool alt_seen = alt_gate_.seen((mod & KMOD_ALT) != 0, AltGate::Clock::now());
    pc::set_shift_flags(bios_shift_flags(mod, focused_, alt_seen));
    if (display_.is_open()) {
      update_mouse();
      update_cursor();
    }
    pressed_buttons_ = 0;
  }

  bool stop_loop() override { return stop_; }

  void after_frame(long frame) override {
    if (pc::display_is_open()) {
      if (show_frame_rate_) frame_rate_.frame_shown(FrameRateCounter::Clock::now());
      show_text();
      display_.present(pc::video_memory(), pc::dac());
      // The icon shows the program's own picture once it has had a second
      // to draw it (ringdemo starts from a black screen).
      if (frame == icon_frame) display_.set_icon(pc::video_memory(), pc::dac());
      if (report_startup_) report_first_present();
      report_startup_ = false;
      capture_.frame_shown();
    }
    std::this_thread::sleep_until(pacer_.next_tick(FramePacer::Clock::now()));
  }

 private:
  void set_paused(bool paused) {
    paused_ = paused;
    said_.stream() << (paused ? "mode13: paused" : "mode13: resumed") << std::endl;
  }

  // Over the picture: the frame rate when asked for, and for a few seconds
  // what a key of the window's own did.
  void show_text() {
    std::vector<std::string> lines;
    if (show_frame_rate_) lines.push_back(frame_rate_.text());
    const auto now = WindowNotice::Clock::now();
    for (const WindowNotice* notice : {&said_, &complained_}) {
      if (std::string text = notice->text(now); !text.empty()) lines.push_back(std::move(text));
    }
    display_.show_text(lines);
  }

  // While paused the program gets no frames (and, the schedule being far
  // behind after, does not hurry to catch up): events are still read, the
  // picture is shown again for a new size, and a signal or a close of the
  // window ends the pause.
  void wait_while_paused() {
    while (paused_) {
      if (close_requested_ || interrupt_requested()) {
        set_paused(false);
        return;
      }
      SDL_WaitEventTimeout(nullptr, 100);
      pump_events();
      show_text();
      if (pc::display_is_open()) display_.present(pc::video_memory(), pc::dac());
    }
  }

  // The host's own keys; true when key is one of them.
  bool host_key(const SDL_KeyboardEvent& key) {
    const Uint16 mod = key.keysym.mod;
    const SDL_Scancode code = key.keysym.scancode;
    const bool first = key.repeat == 0;
    const bool ctrl_alone = (mod & KMOD_CTRL) != 0 && (mod & (KMOD_ALT | KMOD_SHIFT)) == 0;
    if (ctrl_alone && code == SDL_SCANCODE_F5) {
      if (first) capture_.screenshot();
      return true;
    }
    if (ctrl_alone && code == SDL_SCANCODE_F7) {
      if (first) capture_.toggle_recording();
      return true;
    }
    if ((mod & KMOD_ALT) != 0 && code == SDL_SCANCODE_PAUSE) {
      alt_gate_.host_key();
      if (first) set_paused(!paused_);
      return true;
    }
    return false;
  }

  void update_mouse() {
    int x = 0, y = 0;
    Uint32 state = SDL_GetMouseState(&x, &y);
    // The window moved or changed size under a pointer standing still: SDL
    // learns where the pointer is in it only when it moves, so the desktop
    // is asked, each frame while the window may still be settling, and its
    // last answer holds until the pointer moves: asked every frame until
    // then, the X server would answer a round trip a frame for as long as
    // the mouse stands still.
    if (pointer_changed_at_) {
      if (std::chrono::steady_clock::now() - *pointer_changed_at_ < pointer_settle_time) {
        display_.pointer_in_window(asked_pointer_x_, asked_pointer_y_);
      }
      x = asked_pointer_x_;
      y = asked_pointer_y_;
    }
    // Buttons held when focus went are let go: the release goes elsewhere.
    if (!focused_) state = 0;
    const FramePoint p = display_.pointer_in_frame(x, y);
    // A click shorter than a frame still shows for one frame.
    pc::host_mouse_state(p.x, p.y,
                         static_cast<std::uint8_t>(mouse_buttons(state) | pressed_buttons_));
  }

  // The desktop's cursor is hidden over the window once it has stood still
  // for a while, and all the time for a program that reads the mouse (it
  // draws its own pointer).
  void update_cursor() {
    const bool hide = pc::mouse_taken_by_program() ||
                      std::chrono::steady_clock::now() - last_motion_ >= cursor_idle_time;
    if (hide == cursor_hidden_) return;
    SDL_ShowCursor(hide ? SDL_DISABLE : SDL_ENABLE);
    cursor_hidden_ = hide;
  }

  void window_changed_under_pointer() { pointer_changed_at_ = std::chrono::steady_clock::now(); }

  void window_event(const SDL_WindowEvent& window) {
    switch (window.event) {
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        display_.window_resized();
        window_changed_under_pointer();
        break;
      case SDL_WINDOWEVENT_MOVED:
        window_changed_under_pointer();
        break;
      case SDL_WINDOWEVENT_EXPOSED:
        display_.window_exposed();
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
      case SDL_WINDOWEVENT_FOCUS_LOST:
        focused_ = window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
        alt_gate_.focus_changed();
        pressed_buttons_ = 0;
        // Keys let go elsewhere send their releases there.
        pc::release_held_keys();
        break;
      default:
        break;
    }
  }

  void pump_events() {
    // One close of the window comes as a window event and a quit event.
    bool close_requested = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      switch (event.type) {
        case SDL_QUIT:
          close_requested = true;
          break;
        case SDL_WINDOWEVENT:
          if (event.window.event == SDL_WINDOWEVENT_CLOSE) close_requested = true;
          window_event(event.window);
          break;
        case SDL_MOUSEMOTION:
          pointer_changed_at_.reset();
          last_motion_ = std::chrono::steady_clock::now();
          break;
        case SDL_KEYDOWN:
          key_down(event.key);
          break;
        case SDL_KEYUP:
          hold_key(event.key, false);
          break;
        case SDL_MOUSEBUTTONDOWN:
          if (focused_) pressed_buttons_ |= mouse_buttons(SDL_BUTTON(event.button.button));
          break;
        case SDL_RENDER_TARGETS_RESET:
          display_.render_targets_reset();
          break;
        case SDL_RENDER_DEVICE_RESET:
          display_.render_device_reset();
          break;
        default:
          break;
      }
    }
    // Pending until the program ends: Esc comes again each frame, as for
    // a signal, so a buffer full of held-key repeats cannot lose it.
    if (close_requested) {
      interrupted_.request();
      close_requested_ = true;
    }
  }

  // SDL's scan codes are the keys' USB usages.
  static void hold_key(const SDL_KeyboardEvent& key, bool held) {
    const auto scan_code = scan_code_of(static_cast<std::uint16_t>(key.keysym.scancode));
    if (scan_code) pc::set_key_held(*scan_code, held);
  }

  void key_down(const SDL_KeyboardEvent& key) {
    if (host_key(key)) return;
    hold_key(key, true);
    const Uint16 mod = key.keysym.mod;
    const SDL_Scancode code = key.keysym.scancode;
    if (is_alt(code)) {
      if (key.repeat == 0) alt_gate_.pressed(AltGate::Clock::now());
    } else if ((mod & KMOD_ALT) != 0) {
      if (is_enter(code) || is_desktop_alt_key(code)) {
        alt_gate_.host_key();
        if (is_enter(code) && key.repeat == 0) {
          display_.toggle_fullscreen();
          window_changed_under_pointer();
        }
        return;
      }
      alt_gate_.program_key();
    }
    // The desktop's own shortcuts are not the program's keys.
    if ((mod & KMOD_GUI) != 0) return;
    // Held keys repeat as the BIOS typematic would.
    const auto word = bios_key_word(static_cast<std::uint16_t>(code), key_modifiers(mod));
    if (word) pc::type_key(*word);
  }

  SdlDisplay& display_;
  FramePacer pacer_;
  std::uint8_t pressed_buttons_ = 0;  // went down since the last frame
  AltGate alt_gate_;
  bool focused_ = true;
  // When the window last changed under the pointer, if it has not moved
  // since; then where the desktop last said the pointer is in the window.
  std::optional<std::chrono::steady_clock::time_point> pointer_changed_at_;
  int asked_pointer_x_ = 0, asked_pointer_y_ = 0;
  InterruptedRun interrupted_;
  bool stop_ = false;
  bool close_requested_ = false;
  bool report_startup_;
  bool paused_ = false;
  bool show_frame_rate_;
  FrameRateCounter frame_rate_;
  // Before capture_, which writes to them.
  WindowNotice said_{std::cout};
  WindowNotice complained_{std::cerr};
  WindowCapture capture_;
  std::chrono::steady_clock::time_point last_motion_ = std::chrono::steady_clock::now();
  bool cursor_hidden_ = false;
};

std::string last_failure;

}  // namespace

std::string last_window_failure() { return last_failure; }

int run_in_window(const pc::Program& program, const WindowOptions& options) {
  SdlDisplay display{std::string(program.name), options};
  int status = 0;
  {
    // Gone before the failure is read: a program that ends in mode 13h
    // still gets its window closed.
    const HostedRun run(display, {.clock = options.clock});
    WindowHost host(display, options, program.name);
    status = pc::run_program(program, host);
  }
  last_failure = display.last_failure();
  return status;
}

}  // namespace hosts
