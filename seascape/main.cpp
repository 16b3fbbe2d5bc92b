#include "pc/entry.hpp"
#include "seascape/program.hpp"

int main(int argc, char** argv) { return pc::run_program_binary(seascape::program(), argc, argv); }
