#include "platform/window.hpp"
#include "seascape/program.hpp"

int main() { return platform::run_in_window(seascape::program()); }
