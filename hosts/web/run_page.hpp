// The page's entry: reads the URL's parameters and starts the program they
// name out of programs (the first without ?program=), or says on the page
// why it cannot. Returns at once: the browser's animation callbacks run the
// frames afterwards.
#pragma once

#include "mode13/hosts/shared/programs.hpp"

namespace hosts {

// programs must outlive the page.
int run_page(mode13::ProgramList programs);

}  // namespace hosts
