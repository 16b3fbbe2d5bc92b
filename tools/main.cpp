#include "hosts/shared/process_start.hpp"
#include "tools/cli.hpp"

int main(int argc, char** argv) {
  hosts::prepare_process();
  return mode13::mode13_main(argc, argv);
}
