// The mode13 command line: list, shot, record and run, over a list of
// programs: the tool's own (builtin_programs), or the one program of a
// program binary (pc::run_program_binary).
#pragma once

#include <iosfwd>

#include "mode13/hosts/shared/programs.hpp"
#include "mode13/pc/program.hpp"

namespace mode13 {

// Exit statuses of the tool's own failures; a program that ran to its end
// gives its own exit status instead.
inline constexpr int exit_failure = 1;      // the run or the output file failed
inline constexpr int exit_usage_error = 2;  // the command line was not understood

// How the tool was started: by a command, or as a program binary with none,
// which behaves as the program alone would: when no window can be opened it
// says only what the program says, and not why.
enum class Invocation { command, program_alone };

// Runs the tool as main would, writing to out and err instead of the
// standard streams, so that tests can drive it in-process. A progress line
// is drawn on err only when it is a terminal.
int tool_main(ProgramList programs, int argc, const char* const* argv, std::ostream& out,
              std::ostream& err, bool err_is_terminal = false,
              Invocation invocation = Invocation::command);
int tool_main(ProgramList programs, int argc, const char* const* argv,
              Invocation invocation = Invocation::command);

// A program binary's tool over its one program: the commands take no
// PROGRAM, and its help is the program's own.
int program_binary_main(const pc::Program& program, int argc, const char* const* argv,
                        std::ostream& out, std::ostream& err, bool err_is_terminal = false,
                        Invocation invocation = Invocation::command);
int program_binary_main(const pc::Program& program, int argc, const char* const* argv,
                        Invocation invocation = Invocation::command);

// The same over the programs built into mode13.
int mode13_main(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                bool err_is_terminal = false);
int mode13_main(int argc, const char* const* argv);

}  // namespace mode13
