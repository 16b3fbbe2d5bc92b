// The entry of a program binary: the mode13 tool's command line over the
// one program, which gives the binary its exit status.
#pragma once

#include "mode13/pc/program.hpp"

namespace pc {

int run_program_binary(const Program& program, int argc, char** argv);

}  // namespace pc
