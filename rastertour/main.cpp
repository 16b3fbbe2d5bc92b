/*
 * Hands the tour's program and the command line to the platform's runner.
 */
#include "mode13/rastertour/program.hpp"
#include "mode13/tools/entry.hpp"

int main(int argc, char** argv) {
  return pc::run_program_binary(rastertour::program(), argc, argv);
}
