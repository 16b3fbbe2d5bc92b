// The programs of this project, as the mode13 tool and the web page offer
// them.
#include "mode13/tools/builtin_programs.hpp"

#include <array>

#include "mode13/rastertour/program.hpp"
#include "mode13/ringdemo/program.hpp"
#include "mode13/seascape/program.hpp"

namespace mode13 {

ProgramList builtin_programs() {
  static const std::array all{&ringdemo::program(), &seascape::program(), &rastertour::program()};
  return all;
}

}  // namespace mode13
