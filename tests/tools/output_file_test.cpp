#include "tools/output_file.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using mode13::write_file_atomically;

class OutputFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("mode13_out_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::size_t entries() const {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }
  static std::string contents(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  fs::path dir_;
};

auto writes(std::string text) {
  return [text](std::FILE* file, std::string&) {
    return std::fwrite(text.data(), 1, text.size(), file) == text.size();
  };
}

TEST_F(OutputFile, ReplacesTheTargetOnlyWhenComplete) {
  const std::string target = path("a.png");
  ASSERT_EQ(write_file_atomically(target, writes("first")), std::nullopt);
  EXPECT_EQ(contents(target), "first");
  ASSERT_EQ(write_file_atomically(target, writes("second")), std::nullopt);
  EXPECT_EQ(contents(target), "second");
  EXPECT_EQ(entries(), 1u);
  // Created with the usual permissions, not the temporary's owner-only ones.
  EXPECT_NE(fs::status(target).permissions() & fs::perms::group_read, fs::perms::none);
}

TEST_F(OutputFile, AFailedWriteLeavesTheTargetAndNoTemporary) {
  const std::string target = path("a.png");
  ASSERT_EQ(write_file_atomically(target, writes("good")), std::nullopt);
  const auto error = write_file_atomically(target, [](std::FILE* file, std::string& reason) {
    std::fputs("half a pict", file);
    reason = "encoder gave up";
    return false;
  });
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find(target), std::string::npos) << *error;
  EXPECT_NE(error->find("encoder gave up"), std::string::npos) << *error;
  EXPECT_EQ(contents(target), "good");
  EXPECT_EQ(entries(), 1u);
}

TEST_F(OutputFile, UnwritablePlacesAreNamedWithTheReason) {
  std::ofstream(path("plain_file")) << "x";
  fs::create_directories(dir_ / "a_directory");
  const struct {
    std::string target;
    std::string reason;
  } cases[] = {
      {path("missing/a.png"), "No such file or directory"},
      {path("plain_file/a.png"), "Not a directory"},
      {path("a_directory"), "Is a directory"},
      {path("a_directory/"), "directory"},
      {"", "no file name"},
  };
  for (const auto& c : cases) {
    const auto error = write_file_atomically(c.target, writes("data"));
    ASSERT_TRUE(error.has_value()) << c.target;
    EXPECT_NE(error->find("'" + c.target + "'"), std::string::npos) << *error;
    EXPECT_NE(error->find(c.reason), std::string::npos) << *error;
  }
  EXPECT_EQ(entries(), 2u);  // no temporary left behind
  EXPECT_TRUE(fs::is_empty(dir_ / "a_directory"));
}

TEST_F(OutputFile, ADirectoryWithoutWritePermissionIsReported) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  fs::create_directories(dir_ / "locked");
  fs::permissions(dir_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  const auto error = write_file_atomically(path("locked/a.png"), writes("data"));
  fs::permissions(dir_ / "locked", fs::perms::owner_all);
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("Permission denied"), std::string::npos) << *error;
}

}  // namespace
