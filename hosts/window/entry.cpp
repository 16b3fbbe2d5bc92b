// Program binaries linked with the window host open a window.
#include "pc/entry.hpp"
#include "hosts/window/window.hpp"

namespace pc {

int run_program_binary(const Program& program, int, char**) {
  return hosts::run_in_window(program);
}

}  // namespace pc
