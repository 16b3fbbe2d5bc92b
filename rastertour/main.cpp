#include "pc/entry.hpp"
#include "rastertour/program.hpp"

int main(int argc, char** argv) {
  return pc::run_program_binary(rastertour::program(), argc, argv);
}
