#include "platform/window.hpp"
#include "rastertour/program.hpp"

int main() { return platform::run_in_window(rastertour::program()); }
