// mode13 run: a program in a window of its own, in the terminal, or in an
// X window a screensaver daemon gives it.
#pragma once

#include <string>

#include "mode13/hosts/shared/programs.hpp"
#include "mode13/tools/cli.hpp"
#include "mode13/tools/command_line.hpp"
#include "mode13/tools/messages.hpp"

namespace mode13 {

struct RunOptions {
  std::string program;
  std::string window_size;   // --size WxH; empty: the default
  std::string window_scale;  // --scale N; empty: the default
  bool integer = false;
  std::string capture_dir;
  std::string speed = "70";  // --speed N: frames per second
  // --fps alone: "show", the frame rate over the picture; --fps=N, the
  // spelling of --speed N before --fps was the counter's, sets the speed.
  std::string fps;
  bool fullscreen = false;
  bool verbose = false;
  bool report_startup = false;
  bool square_pixels = false;
  std::string window_id;  // empty: XSCREENSAVER_WINDOW, or none
  bool root = false;
  std::string clock;
  std::string terminal;  // empty: a window; "auto", "symbols", "sixels" or "kitty"
  bool report_terminal = false;
  std::string terminal_fps = "35";  // --terminal-fps N: pictures painted a second at most
  std::string terminal_colours;     // empty: what the terminal is found to have
};

CLI::App& add_run_command(CommandLine& line, RunOptions& options, ProgramList programs);

// The program's exit status, or exit_failure when it could not be shown.
int run_program(ProgramList programs, const RunOptions& options, const Messages& messages,
                Invocation invocation);

}  // namespace mode13
