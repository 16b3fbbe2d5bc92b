// The folder every test writes into goes with all it holds, whatever the
// test is called: a parameterised test's name has '/' in it.
#include "shared/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

namespace {

using mode13_test::TempDir;

TEST(TempDir, GoesWithAllItHoldsWhateverItsName) {
  const TempDir base("mode13_TempDir_base");
  for (const char* name : {"mode13_Readme/ReadmePicture_IsWhatItsCommandMakesNow/0", "a b", ".."}) {
    std::optional<TempDir> dir(std::in_place, name, base.dir());
    EXPECT_EQ(dir->dir().parent_path(), base.dir()) << name;
    std::filesystem::create_directories(dir->dir() / "inner");
    std::ofstream(dir->path("inner/file")) << "x";
    dir.reset();
    EXPECT_TRUE(base.files().empty()) << name;
  }
}

TEST(TempDir, TwoOfTheSameNameAreApart) {
  const TempDir first("mode13_same"), second("mode13_same");
  EXPECT_NE(first.dir(), second.dir());
}

}  // namespace
