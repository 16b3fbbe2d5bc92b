/*
 * Hands ringdemo's program record to the platform's runner and returns the runner's result as the
 * exit code.
 */
#include "mode13/ringdemo/program.hpp"
#include "mode13/tools/entry.hpp"

int main(int argc, char** argv) { return pc::run_program_binary(ringdemo::program(), argc, argv); }
