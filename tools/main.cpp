#include "tools/cli.hpp"

int main(int argc, char** argv) { return mode13::mode13_main(argc, argv); }
