#include "pc/entry.hpp"
#include "ringdemo/program.hpp"

int main(int argc, char** argv) { return pc::run_program_binary(ringdemo::program(), argc, argv); }
