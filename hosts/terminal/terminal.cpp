#include "hosts/terminal/terminal.hpp"

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "hosts/shared/frame_pacer.hpp"
#include "hosts/shared/interrupt.hpp"
#include "hosts/shared/keymap.hpp"
#include "hosts/shared/present.hpp"
#include "hosts/terminal/input_decoder.hpp"
#include "hosts/terminal/terminal_session.hpp"
#include "pc/clock.hpp"
#include "pc/console.hpp"
#include "pc/host/display.hpp"
#include "pc/host/keyboard.hpp"
#include "pc/host/machine.hpp"
#include "pc/host/mouse.hpp"
#include "pc/video.hpp"

extern char** environ;

namespace hosts {
namespace {

using namespace std::chrono_literals;

// How long the picture's last bytes and the restoring sequences may take
// on a link that does not keep up, before they are given up.
constexpr auto closing_wait = 1000ms;

// The whole process's: chafa paints with worker threads of its own.
double process_cpu_seconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct PaintCounts {
  long frames_shown = 0;  // frames the program showed
  long frames_painted = 0;
  std::uint64_t bytes = 0;
  double cpu_seconds = 0;  // the whole process's while the picture was up
};

// The terminal as the machine's display. The program's thread hands each
// frame over; a painter thread of its own draws the newest one whenever the
// terminal has taken the last, so neither a slow link nor a slow paint
// holds up the program.
class TerminalDisplay final : public pc::Display {
 public:
  explicit TerminalDisplay(const TerminalOptions& options)
      : graphics_(detect_terminal_graphics(environ, options.pixels)),
        picture_(graphics_, environ) {}
  ~TerminalDisplay() override { close(); }

  bool open() override {
    if (session_.entered()) return true;
    if (!session_.enter(picture_.start_sequence(), picture_.restore_sequence())) return false;
    stopping_ = false;
    fresh_ = false;
    painter_ = std::thread([this] { paint_loop(); });
    pc::set_mouse_present(true);
    return true;
  }

  void close() override {
    if (!session_.entered()) return;
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    painter_.join();
    pc::set_mouse_present(false);
    session_.leave();
  }

  void present(const pc::FrameBuffer& frame, const pc::DacPalette& dac) override {
    {
      std::lock_guard lock(mutex_);
      frame_ = frame;
      dac_ = dac;
      fresh_ = true;
      ++counts_.frames_shown;
    }
    wake_.notify_one();
  }

  bool is_open() const { return session_.entered(); }
  std::string read_input() { return session_.read_input(); }

  // Where the picture is, in cells.
  ScreenRect picture_box() const {
    std::lock_guard lock(mutex_);
    return box_;
  }

  PaintCounts counts() const {
    std::lock_guard lock(mutex_);
    return counts_;
  }

 private:
  void paint_loop() {
    TerminalOutput output(session_.output_fd());
    std::vector<std::uint32_t> argb(pc::frame_buffer_size);
    pc::FrameBuffer frame{};
    pc::DacPalette dac{};
    bool placed = false;
    bool have_frame = false;
    std::string bytes;
    const double cpu_start = process_cpu_seconds();
    for (;;) {
      bool fresh = false;
      {
        std::unique_lock lock(mutex_);
        wake_.wait_for(lock, 20ms, [this] { return stopping_ || fresh_; });
        if (stopping_) break;
      }
      const bool resized = terminal_resized();
      if (resized || !placed) {
        place();
        placed = true;
        fresh = have_frame;  // the last frame again, on the new screen
      }
      // The terminal has not taken the last picture yet: frames are skipped.
      if (!output.send(20ms)) continue;
      if (output.failed()) {
        request_interrupt();
        continue;
      }
      {
        std::lock_guard lock(mutex_);
        if (fresh_) {
          frame = frame_;
          dac = dac_;
          fresh_ = false;
          fresh = true;
          have_frame = true;
        }
      }
      if (!fresh) continue;
      frame_to_argb(frame, dac, argb);
      bytes.clear();
      picture_.paint(argb, bytes);
      output.add(bytes);
      output.send(0ms);
      std::lock_guard lock(mutex_);
      ++counts_.frames_painted;
      counts_.bytes += bytes.size();
    }
    if (!output.send(closing_wait)) {
      // Cancel the sequence cut short, so the restoring ones are read as such.
      output.drop();
      output.add("\x18");
      output.send(100ms);
    }
    std::lock_guard lock(mutex_);
    counts_.cpu_seconds += process_cpu_seconds() - cpu_start;
  }

  void place() {
    const TerminalSize size = session_.size();
    const ScreenRect box =
        picture_cells(size.columns, size.rows, size.cell_width, size.cell_height, graphics_.pixels);
    picture_.place(box, size.columns, size.cell_width, size.cell_height);
    std::lock_guard lock(mutex_);
    box_ = box;
  }

  const TerminalGraphics graphics_;
  TerminalPicture picture_;
  TerminalSession session_;
  std::thread painter_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  bool fresh_ = false;
  pc::FrameBuffer frame_{};
  pc::DacPalette dac_{};
  ScreenRect box_;
  PaintCounts counts_;
};

std::uint8_t shift_flags_of(const KeyModifiers& m) {
  std::uint8_t flags = 0;
  if (m.shift) flags |= pc::shift_left_shift;
  if (m.ctrl) flags |= pc::shift_ctrl;
  if (m.alt) flags |= pc::shift_alt;
  return flags;
}

class TerminalHost final : public pc::FrameHost {
 public:
  TerminalHost(TerminalDisplay& display, const TerminalOptions& options)
      : display_(display), pacer_(options.frames_per_second) {}

  void before_frame(long) override {
    stop_ = interrupted_.before_frame();
    if (!display_.is_open()) return;
    const auto now = InputDecoder::Clock::now();
    inputs_.clear();
    decoder_.feed(display_.read_input(), now, inputs_);
    decoder_.flush(now, inputs_);
    // A terminal tells no key's state, only what was typed: modifiers count
    // as held for the frame that brings them, or while the mouse reports them.
    KeyModifiers held = mouse_modifiers_;
    std::uint8_t pressed = 0;
    for (const TerminalInput& input : inputs_) {
      switch (input.kind) {
        case TerminalInput::Kind::interrupt:
          request_interrupt();
          break;
        case TerminalInput::Kind::key:
          if (const auto word = bios_key_word(input.key.usage, input.key.modifiers)) {
            pc::type_key(*word);
          }
          held = input.key.modifiers;
          break;
        case TerminalInput::Kind::mouse:
          mouse_ = input.mouse;
          mouse_modifiers_ = held = input.mouse.modifiers;
          pressed = static_cast<std::uint8_t>(pressed | input.mouse.pressed);
          have_mouse_ = true;
          break;
      }
    }
    pc::set_shift_flags(shift_flags_of(held));
    if (have_mouse_) {
      // The middle of the cell under the pointer; a click shorter than a
      // frame still shows for one frame.
      const FramePoint p =
          output_to_frame(mouse_.column + 0.5, mouse_.row + 0.5, display_.picture_box());
      pc::host_mouse_state(p.x, p.y, static_cast<std::uint8_t>(mouse_.held | pressed));
    }
  }

  bool stop_loop() override { return stop_; }

  void after_frame(long) override {
    if (pc::display_is_open()) display_.present(pc::video_memory(), pc::dac());
    std::this_thread::sleep_until(pacer_.next_tick(FramePacer::Clock::now()));
  }

 private:
  TerminalDisplay& display_;
  FramePacer pacer_;
  InterruptedRun interrupted_;
  bool stop_ = false;
  InputDecoder decoder_;
  std::vector<TerminalInput> inputs_;
  TerminalMouse mouse_;
  KeyModifiers mouse_modifiers_;
  bool have_mouse_ = false;
};

}  // namespace

int run_in_terminal(const pc::Program& program, const TerminalOptions& options) {
  pc::reset_machine();
  pc::set_fixed_clock(options.clock);
  TerminalDisplay display(options);
  // Standard error waits while the picture is up: written there, it would
  // be lost with the alternate screen.
  std::string held_errors;
  pc::set_standard_error_sink([&](std::string_view text) {
    if (display.is_open()) {
      held_errors.append(text);
      return true;
    }
    return pc::write_all(STDERR_FILENO, text);
  });
  pc::install_display(&display);
  TerminalHost host(display, options);
  const InterruptSignals signals;
  int status = 0;
  try {
    status = pc::run_program(program, host);
  } catch (...) {
    display.close();
    pc::install_display(nullptr);
    pc::set_standard_error_sink({});
    pc::write_all(STDERR_FILENO, held_errors);
    throw;
  }
  if (pc::display_is_open()) pc::restore_startup_display();
  display.close();
  pc::install_display(nullptr);
  pc::set_standard_error_sink({});
  if (!held_errors.empty() && !pc::write_all(STDERR_FILENO, held_errors)) status = 255;
  if (options.report) {
    const PaintCounts c = display.counts();
    const double painted = c.frames_painted > 0 ? static_cast<double>(c.frames_painted) : 1.0;
    std::fprintf(stderr,
                 "mode13: %ld frames shown, %ld painted; %.0f bytes and %.2f ms of CPU (the "
                 "program's and the painting's) per painted frame\n",
                 c.frames_shown, c.frames_painted, static_cast<double>(c.bytes) / painted,
                 c.cpu_seconds * 1000.0 / painted);
  }
  return status;
}

}  // namespace hosts
