#include "platform/window.hpp"
#include "ringdemo/program.hpp"

int main() { return platform::run_in_window(ringdemo::program()); }
