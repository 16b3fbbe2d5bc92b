// shot --mouse drives a program's pointer headless: rastertour's sketch pad
// drawn with planned presses and drags, compared with a golden picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "docs/golden_picture.hpp"
#include "mode13/tools/cli.hpp"
#include "shared/temp_dir_fixture.hpp"

namespace {

const std::filesystem::path source_dir = MODE13_SOURCE_DIR;
// Lies outside the test's temporary directory and takes the pictures written when the comparison
// fails.
const std::filesystem::path differences_dir = MODE13_DIFFERENCES_DIR;

using MouseShot = mode13_test::TempDirTest;

// The clock, frame count, key and mouse list are all fixed on the command line, so the picture
// does not depend on when the test runs.
TEST_F(MouseShot, DrawsOnRastertoursSketchPadWithThePlannedMouse) {
  const std::string pictures = "tests/docs/pictures/";
  const std::string made = path("rastertour-sketch.png");
  const std::string list = (source_dir / pictures / "rastertour-sketch.mouse").string();
  const std::vector<std::string> args{
      "mode13",   "shot",  "rastertour", "--clock", "2024-12-25T13:45:00",
      "--frames", "20",    "--key",      "2:6",     "--mouse-list",
      list,       "--out", made};
  std::vector<const char*> argv;
  // The pointers refer to the strings in args, which must stay unchanged until mode13_main
  // returns.
  for (const auto& arg : args) argv.push_back(arg.c_str());
  std::ostringstream out, err;
  ASSERT_EQ(mode13::mode13_main(static_cast<int>(argv.size()), argv.data(), out, err), 0)
      << err.str();
  EXPECT_EQ(err.str(), "");

  // Repeats the arguments above with paths relative to the source tree, since the report's command
  // should replace the golden picture, not the temporary one. A change to args has to be made here
  // too.
  const std::string remake =
      "mode13 shot rastertour --clock 2024-12-25T13:45:00 --frames 20 "
      "--key 2:6 --mouse-list " +
      pictures + "rastertour-sketch.mouse " + "--out " + pictures + "rastertour-sketch.png";
  const std::string differences = mode13_test::compare_with_golden(
      {source_dir / pictures / "rastertour-sketch.png", made, differences_dir / "mouse", remake});
  EXPECT_TRUE(differences.empty()) << differences;
}

}  // namespace
