// A program of one's own as a page: what the tool's command line is to its
// binary, the page is to its module, so the program's source builds for
// both unchanged.
#include "mode13/hosts/web/run_page.hpp"
#include "mode13/tools/entry.hpp"

int pc::run_program_binary(const Program& program, int, char**) {
  static const pc::Program* const programs[] = {&program};
  return hosts::run_page(programs);
}
