/*
 * Takes a command line from its words to an exit status, both for the tool over many programs and
 * for a binary with a single one. The public entry points end in run_tool, which registers the
 * commands, parses, and hands the options that the parse filled in to the chosen command. The
 * listing, the help and whatever the parser prints pass through written_out, so output that could
 * not be written changes the exit status.
 */
#include "mode13/tools/cli.hpp"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "mode13/tools/command_line.hpp"
#include "mode13/tools/help_command.hpp"
#include "mode13/tools/list_command.hpp"
#include "mode13/tools/messages.hpp"
#include "mode13/tools/record_command.hpp"
#include "mode13/tools/run_command.hpp"
#include "mode13/tools/shot_command.hpp"

namespace mode13 {
namespace {

// status, unless what went to out could not all be written (a full disk,
// a closed pipe): then a message and exit_failure.
int written_out(std::ostream& out, const Messages& messages, int status) {
  // Cleared first, so that a value left by an earlier call is not given as the reason. If an
  // earlier write already broke the stream, flush fails without a new attempt, errno may stay 0,
  // and the message then names no reason.
  errno = 0;
  if (out.flush()) return status;
  // Saved at once, since building the message may change errno.
  const int error = errno;
  messages.say("cannot write to standard output" +
               (error != 0 ? std::string(": ") + std::strerror(error) : std::string()));
  return exit_failure;
}

// own: the program of a program binary, whose commands take no PROGRAM.
int run_tool(ProgramList programs, const pc::Program* own, int argc, const char* const* argv,
             std::ostream& out, std::ostream& err, bool err_is_terminal, Invocation invocation) {
  // A process can be started with no argv[0] or an empty one, hence the fallback name. Otherwise
  // only the file name is kept: /usr/bin/mode13 gives mode13.
  const std::string tool_name = argc > 0 && argv[0][0] != '\0'
                                    ? std::filesystem::path(argv[0]).filename().string()
                                    : "mode13";
  const Messages messages(err, tool_name);
  CommandLine line(tool_name,
                   own != nullptr
                       ? std::string(own->name) + ": " + std::string(own->summary) +
                             ".\nWith no command, or only options, it runs in a window: the "
                             "options are run's. The commands run it headless to a screenshot "
                             "or a recording (" +
                             tool_name + " help COMMAND says more)."
                       : "Runs the 320 x 200 programs on this machine: in a window, or headless "
                         "to a screenshot or a recording.");
  // This also switches the help to the layout that shows run's options at the top level, so it has
  // to come before the parse, which may print that help.
  if (own != nullptr) line.set_own_program(std::string(own->name));
  // Before the commands, which take the footer over.
  line.app().set_version_flag("-V,--version", tool_name + " " MODE13_VERSION);
  line.app().footer(
      "Exit status: the program's own, or 1 when the run or the output failed, 2 when the "
      "command line was not understood.\n");
  CLI::App& list = add_list_command(line);
  // The option structs are filled during the parse and read by the command afterwards, so they
  // live here, where they outlast both.
  ShotOptions shot_options;
  CLI::App& shot = add_shot_command(line, shot_options, programs);
  RecordOptions record_options;
  CLI::App& record = add_record_command(line, record_options, programs);
  RunOptions run_options;
  CLI::App& run = add_run_command(line, run_options, programs);
  HelpOptions help_options;
  CLI::App& help = add_help_command(line, help_options);

  // A status means that the parse settled the matter: 0 after help or version text,
  // exit_usage_error after a mistake. With no status, the checks below pick the command.
  if (const auto status = line.parse(argc, argv, out, err)) {
    return written_out(out, messages, *status);
  }
  const CLI::App* command = line.command();
  // Commands are matched by address: line.command() points to the same CLI::App object that was
  // registered above.
  if (command == &list) return written_out(out, messages, list_programs(programs, out));
  if (command == &shot) return take_shot(programs, shot_options, messages);
  if (command == &record) {
    return make_recording(programs, record_options, messages, err_is_terminal);
  }
  if (command == &run) return run_program(programs, run_options, messages, invocation);
  if (command == &help) {
    return written_out(out, messages, show_help(line, help, help_options, out, messages));
  }
  // The parser accepts a line with no command, so that case ends here, with the full help on err
  // and a usage error.
  err << line.app().help();
  return exit_usage_error;
}

}  // namespace

int tool_main(ProgramList programs, int argc, const char* const* argv, std::ostream& out,
              std::ostream& err, bool err_is_terminal, Invocation invocation) {
  // A null own program makes this the general tool, with its own description.
  return run_tool(programs, nullptr, argc, argv, out, err, err_is_terminal, invocation);
}

int program_binary_main(const pc::Program& program, int argc, const char* const* argv,
                        std::ostream& out, std::ostream& err, bool err_is_terminal,
                        Invocation invocation) {
  // The array lasts until run_tool returns, so a ProgramList that only refers to it stays valid
  // throughout.
  const std::array one{&program};
  return run_tool(one, &program, argc, argv, out, err, err_is_terminal, invocation);
}

int program_binary_main(const pc::Program& program, int argc, const char* const* argv,
                        Invocation invocation) {
  // The terminal check asks about standard error, the stream that std::cerr writes to, so
  // redirecting standard output alone does not change the answer.
  return program_binary_main(program, argc, argv, std::cout, std::cerr,
                             ::isatty(STDERR_FILENO) == 1, invocation);
}

int tool_main(ProgramList programs, int argc, const char* const* argv, Invocation invocation) {
  return tool_main(programs, argc, argv, std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1,
                   invocation);
}

}  // namespace mode13
