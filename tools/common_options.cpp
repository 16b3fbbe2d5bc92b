/*
 * Adds the shared options to a CLI11 command in two steps: an add function binds option text to a
 * variable the caller owns, then a reader turns that text into values once the line is parsed. The
 * checks use the same parsers the readers call again, which is why a reader dereferences the
 * result without testing it. So the bound variables must outlive the parse, and a reader must run
 * after a successful one. List files differ: they are opened by the reader, which can therefore
 * fail and say so through Messages.
 */
#include "mode13/tools/common_options.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <utility>

#include "mode13/hosts/shared/arguments.hpp"

namespace mode13 {

CLI::Validator output_name_check(std::vector<std::string> extensions) {
  return CLI::Validator(
      [extensions](std::string& name) -> std::string {
        if (name == "-") return {};
        struct stat st {};
        // A path that does not exist yet fails the stat and goes on to the extension check. stat
        // follows symbolic links, so a link to a device passes as well.
        if (::stat(name.c_str(), &st) == 0 && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))) {
          return {};
        }
        // The extension keeps its dot, so the allowed ones must be given with the dot and in lower
        // case: Shot.PNG gives .PNG, then .png. A name with no dot gives an empty extension.
        std::string extension = std::filesystem::path(name).extension().string();
        // tolower is undefined for negative values, so bytes above 127 pass through unsigned char.
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        for (const auto& allowed : extensions) {
          if (extension == allowed) return {};
        }
        std::string names;
        // For .gif and .png this builds ".gif or .png".
        for (const auto& allowed : extensions) names += (names.empty() ? "" : " or ") + allowed;
        return in_quotes(name) + " should end in " + names;
      },
      "");
}

void add_program_argument(CommandLine& line, CLI::App& command, std::string& program,
                          ProgramList programs) {
  // The name is assigned here, before parsing, and no argument is added, so the own program must
  // already be set on the line.
  if (!line.own_program().empty()) {
    program = line.own_program();
    return;
  }
  // Captures programs by value because the check runs during the parse, after this function has
  // returned.
  auto check_program_name = [programs](const std::string& name) -> std::string {
    if (find_program(programs, name) != nullptr) return {};
    return unknown_program(programs, name);
  };
  CLI::Option& argument =
      *command.add_option("PROGRAM", program, "The program to run (see mode13 list)")
           ->type_name("")
           ->required();
  line.refuse_command_names(argument, command);
  // CLI11 runs checks in the order they were attached, so one attached by refuse_command_names
  // speaks before this one.
  argument.check(CLI::Validator(check_program_name, ""));
}

void add_clock_option(CLI::App& command, std::string& clock) {
  command
      .add_option("--clock", clock,
                  "Fix the PC clock at this instant, read as UTC (so the program's random seed "
                  "is fixed too); default: the host clock")
      ->type_name("YYYY-MM-DDTHH:MM:SS")
      ->check(check_with(parse_clock_text));
}

std::optional<std::int64_t> clock_of(const std::string& clock) {
  if (clock.empty()) return std::nullopt;
  return parse_clock_text(clock).value;
}

void add_key_options(CLI::App& command, KeyOptions& options) {
  // A vector option in CLI11 goes on taking the words after it, so in "--key 5:a NAME" it would
  // swallow NAME. With allow_extra_args(false) each --key takes one value, and repeating it
  // appends to the list.
  command
      .add_option("--key", options.keys,
                  "Type KEY just before frame FRAME's keyboard poll (frames count from 1); "
                  "may be given many times")
      ->type_name("FRAME:KEY")
      ->allow_extra_args(false)
      ->check(check_with(parse_key_press));
  // No check is attached: a file that cannot be read is reported by keys_of, after the parse.
  command
      .add_option("--keys", options.key_list,
                  "Type the keys listed in FILE, FRAME:KEY as for --key, separated by spaces or "
                  "lines (# begins a comment); before the --key ones")
      ->type_name("FILE");
}

// A list file replaces what keys held, while the --key ones are appended. With 3:a in the file and
// --key 1:b the result is 3:a, 1:b: nothing is sorted by frame here. On failure keys is left as it
// was.
bool keys_of(const KeyOptions& options, std::vector<hosts::PlannedKey>& keys,
             const Messages& messages) {
  if (!options.key_list.empty()) {
    auto listed = read_key_list(options.key_list);
    if (!listed.value) {
      messages.say(listed.error);
      return false;
    }
    keys = std::move(*listed.value);
  }
  for (const auto& key : options.keys) keys.push_back(*parse_key_press(key).value);
  return true;
}

void add_mouse_options(CLI::App& command, MouseOptions& options) {
  // One value for each --mouse, for the same reason as --key.
  command
      .add_option("--mouse", options.states,
                  "Put the pointer at X,Y (pixels from the top-left corner) with BUTTONS held "
                  "(left, right, middle, joined by +; none if left out) just before frame "
                  "FRAME's poll, until the next; may be given many times. Without --mouse or "
                  "--mouse-list there is no mouse")
      ->type_name("FRAME:X,Y[:BUTTONS]")
      ->allow_extra_args(false)
      ->check(check_with(parse_mouse_state));
  command
      .add_option("--mouse-list", options.state_list,
                  "Move the mouse as listed in FILE, FRAME:X,Y[:BUTTONS] as for --mouse, "
                  "separated by spaces or lines (# begins a comment); before the --mouse ones")
      ->type_name("FILE");
}

// Replaces, then appends, as keys_of does, so a --mouse state follows the file's states even when
// its frame is earlier.
bool mouse_of(const MouseOptions& options, std::vector<hosts::PlannedMouse>& states,
              const Messages& messages) {
  if (!options.state_list.empty()) {
    auto listed = read_mouse_list(options.state_list);
    if (!listed.value) {
      messages.say(listed.error);
      return false;
    }
    states = std::move(*listed.value);
  }
  for (const auto& state : options.states) states.push_back(*parse_mouse_state(state).value);
  return true;
}

void add_scale_options(CLI::App& command, ScaleOptions& options) {
  command
      .add_option("--scale", options.scale,
                  "Draw each pixel as a block of S x S (nearest neighbour; default 1)")
      ->type_name("S")
      ->check(check_with(parse_scale));
  // 1600 / 5 is 320 and 1200 / 6 is 200, so blocks of 5 x 6 turn a 320 x 200 screen into 4:3.
  command.add_flag("--aspect", options.aspect,
                   "Show the screen at 4:3 as a VGA monitor did: each pixel 5 x 6 "
                   "(1600 x 1200 at scale 1)");
}

ImageScale scale_of(const ScaleOptions& options) {
  // The empty text must be caught first: an option that was not given was not checked, and the
  // dereference needs a parsed value.
  return ImageScale{options.scale.empty() ? 1 : *parse_scale(options.scale).value, options.aspect};
}

}  // namespace mode13
