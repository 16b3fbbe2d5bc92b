// The project's own page: the three programs in one module.
#include "mode13/hosts/web/run_page.hpp"
#include "mode13/tools/builtin_programs.hpp"

int main() { return hosts::run_page(mode13::builtin_programs()); }
