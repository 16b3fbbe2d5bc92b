// Arguments and options more than one command takes: each adds itself to a
// command, and its value is read back once the line is parsed (the checks
// have passed by then, so every value parses).
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "mode13/hosts/headless/headless.hpp"
#include "mode13/hosts/shared/programs.hpp"
#include "mode13/images/image_scale.hpp"
#include "mode13/pc/program.hpp"
#include "mode13/tools/command_line.hpp"
#include "mode13/tools/messages.hpp"

namespace mode13 {

// A CLI11 check from one of the argument parsers: its message, or none.
// No description: the option's type name already says what is expected.
template <typename Parse>
CLI::Validator check_with(Parse parse) {
  return CLI::Validator([parse](std::string& text) { return parse(text).error; }, "");
}

// The output's name must end in one of extensions (any case), so that a
// shot is never a PNG named .gif; - (standard output), a device or a FIFO
// has no name to check.
CLI::Validator output_name_check(std::vector<std::string> extensions);

// PROGRAM: one of programs, and not another command's name; none for a
// program binary, whose own program it is.
void add_program_argument(CommandLine& line, CLI::App& command, std::string& program,
                          ProgramList programs);

// --clock YYYY-MM-DDTHH:MM:SS; empty: the host clock.
void add_clock_option(CLI::App& command, std::string& clock);
std::optional<std::int64_t> clock_of(const std::string& clock);

struct KeyOptions {
  std::vector<std::string> keys;  // --key FRAME:KEY, in the order given
  std::string key_list;           // --keys FILE; empty: none
};
void add_key_options(CLI::App& command, KeyOptions& options);
// The --keys file's keys, then the --key ones; false, with a message, when
// the file cannot be read or has a mistake.
bool keys_of(const KeyOptions& options, std::vector<hosts::PlannedKey>& keys,
             const Messages& messages);

struct MouseOptions {
  std::vector<std::string> states;  // --mouse FRAME:X,Y[:BUTTONS], in the order given
  std::string state_list;           // --mouse-list FILE; empty: none
};
void add_mouse_options(CLI::App& command, MouseOptions& options);
// The --mouse-list file's states, then the --mouse ones; false, with a
// message, when the file cannot be read or has a mistake.
bool mouse_of(const MouseOptions& options, std::vector<hosts::PlannedMouse>& states,
              const Messages& messages);

struct ScaleOptions {
  std::string scale;  // --scale S; empty: the default for the kind of file
  bool aspect = false;
};
void add_scale_options(CLI::App& command, ScaleOptions& options);
ImageScale scale_of(const ScaleOptions& options);

}  // namespace mode13
