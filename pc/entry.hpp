// The entry of a program binary. The host the binary is linked with
// provides it: it runs the program and gives its exit status.
#pragma once

#include "pc/program.hpp"

namespace pc {

int run_program_binary(const Program& program, int argc, char** argv);

}  // namespace pc
