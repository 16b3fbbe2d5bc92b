// The programs of this project, as the mode13 tool and the page offer them.
#pragma once

#include "mode13/hosts/shared/programs.hpp"

namespace mode13 {

// ringdemo, seascape and rastertour, in the order `list` shows them.
ProgramList builtin_programs();

}  // namespace mode13
