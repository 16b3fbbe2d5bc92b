// The mode13 command line: list, shot, record and run, over a list of
// programs: the tool's own (builtin_programs), or the one program of a
// program binary (pc::run_program_binary).
#pragma once

#include <iosfwd>

#include "tools/programs.hpp"

namespace mode13 {

// Exit statuses of the tool's own failures; a program that ran to its end
// gives its own exit status instead.
inline constexpr int exit_failure = 1;      // the run or the output file failed
inline constexpr int exit_usage_error = 2;  // the command line was not understood

// Runs the tool as main would, writing to out and err instead of the
// standard streams, so that tests can drive it in-process. A progress line
// is drawn on err only when it is a terminal.
int tool_main(ProgramList programs, int argc, const char* const* argv, std::ostream& out,
              std::ostream& err, bool err_is_terminal = false);
int tool_main(ProgramList programs, int argc, const char* const* argv);

// The same over the programs built into mode13.
int mode13_main(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                bool err_is_terminal = false);
int mode13_main(int argc, const char* const* argv);

}  // namespace mode13
