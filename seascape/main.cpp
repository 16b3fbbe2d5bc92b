/*
 * Hands the scene's program and the command line to the platform's runner.
 */
#include "mode13/seascape/program.hpp"
#include "mode13/tools/entry.hpp"

int main(int argc, char** argv) { return pc::run_program_binary(seascape::program(), argc, argv); }
