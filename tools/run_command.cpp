/*
 * Runs a program in one of three places: this terminal, an X window that belongs to someone else,
 * or a window of its own. A nonempty terminal option selects the first; otherwise the foreign
 * window is tried, and an own window is opened only when no foreign one was asked for. Each path
 * copies the options into its host's structure and returns the host's status. Parsed values are
 * read without a test, so the options must have passed the checks that add_run_command registers.
 */
#include "mode13/tools/run_command.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "mode13/hosts/screensaver/screensaver.hpp"
#include "mode13/hosts/shared/arguments.hpp"
#include "mode13/hosts/terminal/terminal.hpp"
#include "mode13/hosts/terminal/terminal_fitness.hpp"
#include "mode13/hosts/terminal/terminal_session.hpp"
#include "mode13/hosts/window/window.hpp"
#include "mode13/pc/video.hpp"
#include "mode13/tools/common_options.hpp"
#include "mode13/tools/window_id_argument.hpp"

// POSIX leaves it to the program to declare this; it is handed to terminal_refused.
extern char** environ;

namespace mode13 {
namespace {

// What a bare --fps stores. It is compared as text, which tells the frame-rate counter from the
// old spelling that carries a number.
constexpr const char* show_frame_rate = "show";

int frames_per_second(const RunOptions& options) {
  // A number in --fps wins over --speed: --fps=30 beside --speed 50 runs at 30. A bare --fps only
  // asks for the counter and leaves the pace to --speed.
  const bool old_speed = !options.fps.empty() && options.fps != show_frame_rate;
  return *parse_fps(old_speed ? options.fps : options.speed).value;
}

bool shows_frame_rate(const RunOptions& options) { return options.fps == show_frame_rate; }

int run_in_terminal(const pc::Program& program, const RunOptions& options,
                    const Messages& messages) {
  if (const auto reason = hosts::terminal_unavailable()) {
    messages.say("--terminal needs a terminal, and " + *reason);
    return exit_failure;
  }
  // Refuses only the bare --fps; with a number it sets the speed, which works in a terminal too.
  if (shows_frame_rate(options)) {
    messages.say("--fps shows the frame rate in a window's picture, which --terminal has not");
    return exit_usage_error;
  }
  if (const auto reason = hosts::terminal_refused(environ)) {
    messages.say(*reason);
    return exit_failure;
  }
  hosts::TerminalOptions terminal;
  // The option's check admits only auto, symbols, sixels and kitty, and an empty text never
  // reaches this function.
  terminal.pixels = hosts::terminal_pixels_from_name(options.terminal);
  terminal.colours = hosts::terminal_colours_from_name(options.terminal_colours);
  // Painting has a rate apart from the program's: it can paint 35 pictures a second while the
  // program runs at 70 frames.
  terminal.painted_per_second = *parse_fps(options.terminal_fps).value;
  terminal.frames_per_second = frames_per_second(options);
  terminal.clock = clock_of(options.clock);
  terminal.report = options.report_terminal;
  return hosts::run_in_terminal(program, terminal);
}

// In a window of someone else's (a screensaver daemon's): the one named by
// --window-id, else by XSCREENSAVER_WINDOW, else with --root the root
// window. The daemon's settings preview adds --window-id to the command
// of the entry, --root and all, so a window named wins over --root.
// nullopt: none was asked for.
std::optional<int> run_in_foreign_window(const pc::Program& program, const RunOptions& options,
                                         const Messages& messages) {
  std::optional<unsigned long> window;
  // A window given on the command line wins, and the environment is then not read at all, so a bad
  // value there cannot stop the run.
  if (!options.window_id.empty()) {
    window = parse_window_id_text(options.window_id).value;
  } else {
    std::string error;
    window = hosts::window_from_environment(error);
    // A nonempty error ends the run here instead of falling through to --root or to a window of
    // its own.
    if (!error.empty()) {
      messages.say(error);
      return exit_usage_error;
    }
  }
  if (!window && !options.root) return std::nullopt;
  hosts::ScreensaverOptions screensaver;
  // Without a named window this point is reached only with --root, and 0 is then passed on for the
  // root window.
  screensaver.window = window.value_or(0);
  screensaver.frames_per_second = frames_per_second(options);
  screensaver.show_frame_rate = shows_frame_rate(options);
  screensaver.square_pixels = options.square_pixels;
  screensaver.integer_scaling = options.integer;
  screensaver.clock = clock_of(options.clock);
  return hosts::run_in_x_window(program, screensaver);
}

// After the program's own words (such as "VGA Required!"), the tool says
// why no window could be opened.
int run_windowed(const pc::Program& program, const RunOptions& options, const Messages& messages,
                 Invocation invocation) {
  // The test is whether a status is there, not what it is: a foreign run that ended with 0 returns
  // here too, and no second window is opened.
  if (const auto status = run_in_foreign_window(program, options, messages)) return *status;
  hosts::WindowOptions window;
  window.frames_per_second = frames_per_second(options);
  window.show_frame_rate = shows_frame_rate(options);
  window.fullscreen = options.fullscreen;
  window.square_pixels = options.square_pixels;
  window.report_startup = options.report_startup;
  window.verbose = options.verbose;
  window.capture_folder = options.capture_dir;
  window.integer_scaling = options.integer;
  // The parser keeps --size and --scale apart. With neither, the width and height keep the
  // defaults of WindowOptions.
  if (!options.window_size.empty()) {
    const WindowSize size = *parse_window_size(options.window_size).value;
    window.width = size.width;
    window.height = size.height;
  } else if (!options.window_scale.empty()) {
    const int scale = *parse_window_scale(options.window_scale).value;
    window.width = scale * pc::screen_width;
    // 240 lines instead of 200 make the shape 4:3: --scale 3 opens 960 x 720, or 960 x 600 with
    // --square-pixels.
    window.height = scale * (options.square_pixels ? pc::screen_height : 240);
  }
  window.clock = clock_of(options.clock);
  const int status = hosts::run_in_window(program, window);
  // Asked for only after the run, when a failure to open would be known. Invocations other than a
  // command get the status without this message.
  const std::string failure = hosts::last_window_failure();
  if (!failure.empty() && invocation == Invocation::command) {
    messages.say("no window could be opened: " + failure);
  }
  return status;
}

// --capture-dir names a folder that is there: a mistyped one is said at
// once, not at the first capture key of a long run.
Parsed<std::string> parse_capture_folder(std::string_view text) {
  std::error_code error;
  // The overloads taking an error_code do not throw, so a path that cannot be examined ends as a
  // message from the parser, not as an exception.
  if (std::filesystem::is_directory(std::filesystem::path(text), error)) {
    return {std::string(text), ""};
  }
  return {std::nullopt,
          "capture folder " + in_quotes(text) +
              (std::filesystem::exists(std::filesystem::path(text), error) ? " is not a folder"
                                                                           : " does not exist")};
}

}  // namespace

CLI::App& add_run_command(CommandLine& line, RunOptions& options, ProgramList programs) {
  CLI::App& run = line.add_command("run", "Run a program in a window");
  add_program_argument(line, run, options.program, programs);
  run.footer(
      "Keys of the window itself, never passed to the program: Alt+Enter fullscreen on and "
      "off; Ctrl+F5 a screenshot (an indexed PNG at 4:3, 1600 x 1200, as shot --aspect "
      "makes); Ctrl+F7 starts and stops a GIF recording (as record makes); Alt+Pause "
      "pauses and resumes. Files are named PROGRAM-YYYYMMDD-HHMMSS.png or .gif, in the "
      "current folder or the one --capture-dir names; each key says what it did in one line "
      "on standard output.");
  // Kept so that --scale can exclude it; window_id and root are kept for --terminal in the same
  // way.
  CLI::Option* size =
      run.add_option("--size", options.window_size, "Open the window at this size in pixels")
          ->type_name("WxH")
          ->check(check_with(parse_window_size));
  run.add_option("--scale", options.window_scale,
                 "Open the window at N times 320 x 240 (320 x 200 with --square-pixels)")
      ->type_name("N")
      ->check(check_with(parse_window_scale))
      ->excludes(size);
  run.add_flag("--integer", options.integer,
               "Scale by whole numbers only: every pixel the same size, black borders "
               "(default: sharp scaling to the largest 4:3 that fits)");
  run.add_option("--capture-dir", options.capture_dir,
                 "Where Ctrl+F5 and Ctrl+F7 write their files (default: the current folder)")
      ->type_name("DIR")
      ->check(check_with(parse_capture_folder));
  run.add_option("--speed", options.speed,
                 "Run at N frames per second (default 70, the VGA refresh)")
      ->type_name("N")
      ->check(check_with(parse_fps));
  // The word in braces is what a bare flag stores, so it has to stay the same as show_frame_rate.
  run.add_flag("--fps{show}", options.fps,
               "Show the frame rate in the picture's top left corner, as screensaver hacks "
               "do (--fps N or --fps=N, the old spelling of --speed N, still sets the speed)")
      ->type_name("")
      ->check(CLI::Validator(
          [](std::string& text) {
            // CLI11 takes an empty string as valid, so the error of parse_fps can be returned as
            // it is.
            return text == show_frame_rate ? std::string() : parse_fps(text).error;
          },
          ""));
  run.add_flag("--fullscreen", options.fullscreen, "Start in fullscreen (Alt+Enter toggles)");
  run.add_flag("--verbose", options.verbose,
               "Let SDL's log, and what the libraries under it print, reach stderr");
  run.add_flag("--report-startup", options.report_startup,
               "Say on stderr how long after start the first frame was shown");
  run.add_flag("--square-pixels", options.square_pixels,
               "Show 320 x 200 as 8:5 instead of the monitor's 4:3");
  CLI::Option* window_id =
      run.add_option("--window-id", options.window_id,
                     "Draw into this existing X window (decimal, or hexadecimal after 0x), "
                     "as a screensaver daemon asks; XSCREENSAVER_WINDOW does the same")
          ->type_name("ID")
          ->check(check_with(parse_window_id_text));
  CLI::Option* root =
      run.add_flag("--root", options.root,
                   "Draw into the X root window (the desktop's background), unless --window-id or "
                   "XSCREENSAVER_WINDOW names a window");
  add_clock_option(run, options.clock);
  // A bare flag stores auto, so an empty text means no terminal was asked for, which is what
  // run_program tests. Window options such as --fullscreen may stand beside it, but
  // run_in_terminal does not read them.
  run.add_flag("--terminal{auto}", options.terminal,
               "Run in this terminal instead of a window (over SSH too): symbols in the "
               "terminal's colours, or sixel or kitty graphics where it is known to have them; "
               "=symbols, =sixels or =kitty picks one")
      ->type_name("")
      ->check(CLI::IsMember({"auto", "symbols", "sixels", "kitty"}))
      ->excludes(window_id)
      ->excludes(root);
  run.add_flag("--report-terminal", options.report_terminal,
               "With --terminal: say on stderr at the end how many frames were painted, with "
               "the bytes and CPU time each took");
  // needs() finds --terminal by name, so this option and the colours below must be added after it.
  run.add_option("--terminal-fps", options.terminal_fps,
                 "With --terminal: paint at most N pictures a second (default 35); the program "
                 "keeps its own pace")
      ->type_name("N")
      ->check(check_with(parse_fps))
      ->needs("--terminal");
  run.add_option("--terminal-colours", options.terminal_colours,
                 "With --terminal: paint in these colours instead of those the terminal is "
                 "found to have")
      ->type_name("truecolor|256|16|8")
      ->check(CLI::IsMember({"truecolor", "256", "16", "8"}))
      ->needs("--terminal");
  return run;
}

int run_program(ProgramList programs, const RunOptions& options, const Messages& messages,
                Invocation invocation) {
  // Read without a test: the name must be one of programs, as find_program gives nullptr for
  // others.
  const pc::Program& program = *find_program(programs, options.program);
  return options.terminal.empty() ? run_windowed(program, options, messages, invocation)
                                  : run_in_terminal(program, options, messages);
}

}  // namespace mode13
