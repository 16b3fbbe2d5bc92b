// A fresh directory for each test, named after it and removed afterwards,
// to write output files into.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "shared/temp_dir.hpp"

namespace mode13_test {

inline std::string current_test_name() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::string("mode13_") + test->test_suite_name() + "_" + test->name();
}

class TempDirTest : public ::testing::Test {
 protected:
  const std::filesystem::path& dir() const { return temp_.dir(); }
  std::string path(const std::string& name) const { return temp_.path(name); }
  std::vector<std::string> files() const { return temp_.files(); }

 private:
  TempDir temp_{current_test_name()};
};

}  // namespace mode13_test
