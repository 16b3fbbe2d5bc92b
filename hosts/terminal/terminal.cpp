#include "mode13/hosts/terminal/terminal.hpp"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "mode13/hosts/shared/frame_pacer.hpp"
#include "mode13/hosts/shared/hosted_run.hpp"
#include "mode13/hosts/shared/interrupt.hpp"
#include "mode13/hosts/shared/keymap.hpp"
#include "mode13/hosts/shared/present.hpp"
#include "mode13/hosts/terminal/input_decoder.hpp"
#include "mode13/hosts/terminal/terminal_fitness.hpp"
#include "mode13/hosts/terminal/terminal_session.hpp"
#include "mode13/hosts/terminal/typed_keys.hpp"
#include "mode13/pc/clock.hpp"
#include "mode13/pc/console.hpp"
#include "mode13/pc/host/display.hpp"
#include "mode13/pc/host/keyboard.hpp"
#include "mode13/pc/host/machine.hpp"
#include "mode13/pc/host/mouse.hpp"
#include "mode13/pc/video.hpp"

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

// Asks the terminal for its device attributes: it answers once it has read
// everything before, so the answer says the last picture was taken in.
constexpr std::string_view ask_attributes = "\x1b[c";
// How long a terminal that has never answered may take to, before it is
// taken for one that does not and pictures go whenever the link takes them.
constexpr auto first_answer_wait = 2000ms;
// How long an answer may be lost on a terminal that answers, before the
// next picture goes anyway.
constexpr auto answer_wait = 5000ms;
// How often the painter looks for a resize while it has nothing to do.
constexpr auto idle_wait = 20ms;

// What the terminal shows, in what the locale shows.
TerminalGraphics graphics_of(const TerminalOptions& options) {
  TerminalGraphics graphics = detect_terminal_graphics(environ, options.pixels, options.colours);
  graphics.utf8 = locale_is_utf8(environ);
  return graphics;
}

// The terminal as the machine's display. The program's thread hands each
// frame over; a painter thread of its own draws the newest one when three
// things hold: the picture changed, the last paint is 1 / painted_per_second
// ago, and the terminal has answered the question sent after the last
// picture (or the link took it, on a terminal that answers none). So
// neither a slow link nor a slow paint holds up the program, and the
// terminal never has more than one picture to read ahead of the keys.
class TerminalDisplay final : public pc::Display {
 public:
  explicit TerminalDisplay(const TerminalOptions& options)
      : graphics_(graphics_of(options)),
        picture_(graphics_, environ),
        paint_interval_(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(1.0 / std::clamp(options.painted_per_second, 1, 1000)))) {
  }
  ~TerminalDisplay() override { close(); }

  bool open() override {
    if (session_.entered()) return true;
    if (!session_.enter(picture_.start_sequence(), picture_.restore_sequence())) return false;
    stopping_ = false;
    fresh_ = false;
    awaiting_answer_ = false;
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
    restored_ = session_.leave();
  }

  // Whether the terminal took what gives it back, the last time it closed.
  bool restored() const { return restored_; }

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

  // The terminal answered the question after a picture.
  void terminal_answered() {
    {
      std::lock_guard lock(mutex_);
      awaiting_answer_ = false;
      answers_ = true;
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
  using Clock = std::chrono::steady_clock;

  // Waits until a picture may go, or until it is time to look for a resize
  // or a stop; true when a picture may go (a fresh frame, or the last one
  // again after a resize).
  bool wait_for_turn(std::unique_lock<std::mutex>& lock, Clock::time_point next_paint,
                     bool repaint) {
    const Clock::time_point now = Clock::now();
    Clock::time_point until = now + idle_wait;
    if (awaiting_answer_) {
      const auto deadline = asked_at_ + (answers_ ? answer_wait : first_answer_wait);
      if (now < deadline) {
        wake_.wait_until(lock, std::min(until, deadline));
        return false;
      }
      awaiting_answer_ = false;
      if (!answers_) asking_ = false;  // this terminal answers nothing
    }
    if (now < next_paint) {
      wake_.wait_until(lock, std::min(until, next_paint));
      return false;
    }
    if (!fresh_ && !repaint) {
      wake_.wait_until(lock, until, [this] { return stopping_ || fresh_; });
      return false;
    }
    return true;
  }

  void paint_loop() {
    TerminalOutput output(session_.output_fd());
    pc::FrameBuffer frame{};
    pc::DacPalette dac{};
    bool placed = false;
    bool have_frame = false;
    bool repaint = false;
    std::string bytes;
    Clock::time_point next_paint = Clock::now();
    const double cpu_start = process_cpu_seconds();
    for (;;) {
      if (session_.suspend_requested()) {
        finish(output);
        session_.suspend();
        taken_again();
        placed = false;
      } else if (session_.continued()) {
        output.drop();
        taken_again();
        placed = false;
      }
      if (terminal_resized() || !placed) {
        place();
        placed = true;
        repaint = have_frame;  // the last frame again, on the new screen
      }
      // The terminal has not taken the last picture yet: frames are skipped.
      if (!output.send(idle_wait)) {
        std::lock_guard lock(mutex_);
        if (stopping_) break;
        continue;
      }
      if (output.failed()) {
        request_interrupt();
        std::unique_lock lock(mutex_);
        wake_.wait_until(lock, Clock::now() + idle_wait, [this] { return stopping_; });
        if (stopping_) break;
        continue;
      }
      {
        std::unique_lock lock(mutex_);
        if (stopping_) break;
        if (!wait_for_turn(lock, next_paint, repaint)) continue;
        if (fresh_) {
          frame = frame_;
          dac = dac_;
          fresh_ = false;
          have_frame = true;
        }
      }
      repaint = false;
      const Clock::time_point started = Clock::now();
      bytes.clear();
      picture_.paint(frame, dac, bytes);
      if (bytes.empty()) continue;  // nothing looks different
      next_paint = std::max(next_paint + paint_interval_, started);
      bool ask = false;
      {
        std::lock_guard lock(mutex_);
        ask = asking_;
        if (ask) {
          awaiting_answer_ = true;
          asked_at_ = started;
        }
        ++counts_.frames_painted;
        counts_.bytes += bytes.size();
      }
      if (ask) bytes.append(ask_attributes);
      // The whole picture in one write, as far as the link takes it.
      output.add(bytes);
      output.send(0ms);
    }
    finish(output);
    std::lock_guard lock(mutex_);
    counts_.cpu_seconds += process_cpu_seconds() - cpu_start;
  }

  // The picture's last bytes, before the terminal is given back: what the
  // link does not take by closing_wait is dropped (the restoring sequences
  // cancel a sequence cut short).
  static void finish(TerminalOutput& output) {
    if (!output.send(closing_wait)) output.drop();
  }

  // After a stop the terminal shows something else: everything is painted
  // again, and an answer asked for before may have been lost with the input.
  void taken_again() {
    std::lock_guard lock(mutex_);
    awaiting_answer_ = false;
  }

  void place() {
    const TerminalSize size = session_.size();
    const ScreenRect box = picture_cells(size.columns, size.rows, size.cell_width, size.cell_height,
                                         graphics_.pixels, graphics_.max_image_side);
    picture_.place(box, size.columns, size.rows, size.cell_width, size.cell_height);
    std::lock_guard lock(mutex_);
    box_ = box;
  }

  const TerminalGraphics graphics_;
  TerminalPicture picture_;
  TerminalSession session_;
  const Clock::duration paint_interval_;
  std::thread painter_;
  bool restored_ = true;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  bool fresh_ = false;
  bool asking_ = true;  // pictures are followed by a question
  bool awaiting_answer_ = false;
  bool answers_ = false;  // the terminal has answered at least once
  Clock::time_point asked_at_{};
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
    typed_keys_.let_go(now);
    // A terminal tells no key's state, only what was typed: modifiers count
    // as held for the frame that brings them, or while the mouse reports them.
    KeyModifiers held = mouse_modifiers_;
    std::uint8_t pressed = 0;
    for (const TerminalInput& input : inputs_) {
      switch (input.kind) {
        case TerminalInput::Kind::interrupt:
          request_interrupt();
          break;
        case TerminalInput::Kind::suspend:
          TerminalSession::suspend_asked();
          break;
        case TerminalInput::Kind::answer:
          display_.terminal_answered();
          break;
        case TerminalInput::Kind::key:
          if (const auto word = bios_key_word(input.key.usage, input.key.modifiers)) {
            pc::type_key(*word);
          }
          if (const auto scan_code = scan_code_of(input.key.usage)) {
            typed_keys_.typed(*scan_code, now);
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
  TypedKeys typed_keys_;
  std::vector<TerminalInput> inputs_;
  TerminalMouse mouse_;
  KeyModifiers mouse_modifiers_;
  bool have_mouse_ = false;
};

}  // namespace

int run_in_terminal(const pc::Program& program, const TerminalOptions& options) {
  TerminalDisplay display(options);
  // Standard error waits while the picture is up: written there, it would
  // be lost with the alternate screen. It goes out once the terminal is
  // back, however the run ended.
  std::string held_errors;
  const auto hold_while_open = [&](std::string_view text) {
    if (display.is_open()) {
      held_errors.append(text);
      return true;
    }
    return pc::write_all(STDERR_FILENO, text);
  };
  // On a terminal that does not read, the last words wait no longer than
  // the restore did.
  const auto last_words = [&](std::string_view text) {
    return display.restored() ? pc::write_all(STDERR_FILENO, text)
                              : write_to_stderr_within(text, closing_wait);
  };
  int status = 0;
  try {
    const HostedRun run(display, {.clock = options.clock, .standard_error = hold_while_open});
    TerminalHost host(display, options);
    status = pc::run_program(program, host);
  } catch (...) {
    display.close();
    last_words(held_errors);
    throw;
  }
  display.close();
  if (!held_errors.empty() && !last_words(held_errors)) status = 255;
  if (!display.restored()) {
    last_words("mode13: the terminal read nothing more for " +
               std::to_string(restore_wait.count()) +
               " s: it may still show the picture and report the mouse (`reset` gives it "
               "back)\n");
    if (status == 0) status = 1;
  }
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
