/*
 * Prepares the process, then returns the tool's result as exit status.
 */
#include "mode13/pc/process/process_start.hpp"
#include "mode13/tools/cli.hpp"

int main(int argc, char** argv) {
  mode13::prepare_process();
  return mode13::mode13_main(argc, argv);
}
