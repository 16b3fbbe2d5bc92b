// The mode13 tool run in-process as its main would be, for tests.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "mode13/tools/cli.hpp"

namespace mode13_test {

struct Outcome {
  int status = 0;
  std::string err;
};

// mode13 ARGS..., with standard output dropped and standard error kept.
inline Outcome run_tool(std::vector<std::string> args) {
  args.insert(args.begin(), "mode13");
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  std::ostringstream out, err;
  const int status = mode13::mode13_main(static_cast<int>(argv.size()), argv.data(), out, err);
  return {status, err.str()};
}

}  // namespace mode13_test
