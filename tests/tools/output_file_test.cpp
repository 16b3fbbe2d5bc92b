/*
 * Checks that output appears under its final name whole or not at all, using real files, links,
 * FIFOs and devices in a temporary directory. Most tests hand write_file_atomically a callback
 * that fills the file and returns false on failure, then look at the returned error, the target's
 * contents and the number of directory entries, which gives away a leftover temporary.
 * PendingOutputFile is tested for the same promise when the writing is spread over time and ended
 * by commit().
 */
#include "mode13/pc/process/output_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "shared/temp_dir_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using mode13::PendingOutputFile;
using mode13::write_file_atomically;

class OutputFile : public mode13_test::TempDirTest {
 protected:
  // Counts the names directly in the test directory, hidden ones included; what lies inside a
  // subdirectory is not counted, so tests that need that look there themselves.
  std::size_t entries() const { return files().size(); }
  static std::string contents(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

// Makes a callback that owns a copy of the text. It reports only what fwrite accepted: a few bytes
// may still sit in the stream's buffer, so for /dev/full the error can surface after the callback
// has returned true.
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
    // Returning false after some bytes were written is what must discard the temporary; the reason
    // set above has to reach the caller's message next to the target's name.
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
  std::ofstream(path("read_only")) << "kept";
  // Made read-only after the text is in, since opening it for writing could fail otherwise.
  fs::permissions(path("read_only"), fs::perms::owner_read);
  fs::create_directories(dir() / "a_directory");
  ASSERT_EQ(::mkfifo(path("unread_fifo").c_str(), 0600), 0);
  // A relative link target is resolved from the link's own directory, so both links point inside
  // the test directory.
  fs::create_symlink("a_directory", path("link_to_directory"));
  fs::create_symlink("missing/a.png", path("link_into_missing"));
  const struct {
    std::string target;
    std::string reason;
  } cases[] = {
      {path("missing/a.png"), "No such file or directory"},
      {path("plain_file/a.png"), "Not a directory"},
      {path("a_directory"), "it is a folder"},
      {path("a_directory/"), "names a folder"},
      {path("link_to_directory"), "it is a folder"},
      {path("link_into_missing"), "No such file or directory"},
      {path("read_only"), "it is read-only"},
      {path("unread_fifo"), "no program reads from it"},
      {"/dev/full", "No space left on device"},
      {"", "no file name"},
  };
  for (const auto& c : cases) {
    // A device or a FIFO is only tried when the file is written.
    const bool special = c.target == "/dev/full" || c.target.ends_with("fifo");
    // The check made ahead of writing must already refuse the other eight targets; the full device
    // and the FIFO without a reader pass it and fail in the write below.
    EXPECT_EQ(mode13::output_target_error(c.target).has_value(), !special) << c.target;
    const auto error = write_file_atomically(c.target, writes("data"));
    ASSERT_TRUE(error.has_value()) << c.target;
    EXPECT_NE(error->find("'" + c.target + "'"), std::string::npos) << *error;
    EXPECT_NE(error->find(c.reason), std::string::npos) << *error;
  }
  EXPECT_EQ(entries(), 6u);  // no temporary left behind, nothing replaced
  // A temporary left inside the folder would not show in the count above.
  EXPECT_TRUE(fs::is_empty(dir() / "a_directory"));
  EXPECT_EQ(contents(path("read_only")), "kept");
  EXPECT_TRUE(fs::is_fifo(path("unread_fifo")));
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST_F(OutputFile, ALinkIsFollowedAndKept) {
  fs::create_directories(dir() / "real");
  std::ofstream(path("real/a.png")) << "old";
  // Set to 0600 by hand so that the mode differs from the one a new file usually gets; otherwise
  // the permission check at the end could pass without anything being kept.
  fs::permissions(path("real/a.png"), fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink("real/a.png", path("link.png"));
  fs::create_symlink("real/new.png", path("dangling.png"));
  ASSERT_EQ(write_file_atomically(path("link.png"), writes("new")), std::nullopt);
  ASSERT_EQ(write_file_atomically(path("dangling.png"), writes("made")), std::nullopt);
  EXPECT_TRUE(fs::is_symlink(path("link.png")));
  EXPECT_TRUE(fs::is_symlink(path("dangling.png")));
  EXPECT_EQ(contents(path("real/a.png")), "new");
  EXPECT_EQ(contents(path("real/new.png")), "made");
  // The replaced file keeps its permissions.
  EXPECT_EQ(fs::status(path("real/a.png")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
  // The real folder and the two links.
  EXPECT_EQ(entries(), 3u);
}

TEST_F(OutputFile, AFifoWithAReaderIsWrittenDirectly) {
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  std::FILE* reader = std::fopen(path("fifo").c_str(), "r+");  // r+: the open does not wait
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(write_file_atomically(path("fifo"), writes("through")), std::nullopt);
  char got[8] = {};
  // The seven bytes fit in the pipe, so the writer finished without anyone reading. This stream
  // also holds the write end open, so with fewer bytes the read would wait instead of seeing the
  // end.
  EXPECT_EQ(std::fread(got, 1, 7, reader), 7u);
  std::fclose(reader);
  EXPECT_EQ(std::string(got), "through");
  EXPECT_TRUE(fs::is_fifo(path("fifo")));
  EXPECT_EQ(entries(), 1u);
}

TEST_F(OutputFile, ANameAsLongAsTheSystemAllowsIsWritten) {
  // At this length a temporary cannot be named by adding to the target's name, as that would pass
  // the 255-byte limit.
  const std::string name = std::string(251, 'n') + ".png";  // 255 bytes
  ASSERT_EQ(write_file_atomically(path(name), writes("data")), std::nullopt);
  EXPECT_EQ(contents(path(name)), "data");
  EXPECT_EQ(entries(), 1u);
}

TEST_F(OutputFile, ADirectoryWithoutWritePermissionIsReported) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  fs::create_directories(dir() / "locked");
  fs::permissions(dir() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  const auto error = write_file_atomically(path("locked/a.png"), writes("data"));
  // Restored before the assertions, because a failed ASSERT returns at once and the directory
  // could then not be emptied by an ordinary user.
  fs::permissions(dir() / "locked", fs::perms::owner_all);
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("Permission denied"), std::string::npos) << *error;
}

// Written over a while: hidden until committed, and gone if it never is.
TEST_F(OutputFile, APendingFileAppearsWholeOnCommitOrNotAtAll) {
  const std::string target = path("a.gif");
  ASSERT_EQ(write_file_atomically(target, writes("old")), std::nullopt);
  {
    PendingOutputFile abandoned(target);
    ASSERT_NE(abandoned.file(), nullptr) << abandoned.error();
    std::fputs("half a recording", abandoned.file());
    // Pushes the text out to the temporary, so the abandoned file really holds partial data when
    // its scope ends without a commit.
    std::fflush(abandoned.file());
    EXPECT_EQ(entries(), 2u);  // the target and a hidden temporary beside it
  }
  EXPECT_EQ(contents(target), "old");
  EXPECT_EQ(entries(), 1u);
  PendingOutputFile pending(target);
  ASSERT_NE(pending.file(), nullptr) << pending.error();
  std::fputs("a whole recording", pending.file());
  EXPECT_EQ(contents(target), "old");
  EXPECT_EQ(pending.commit(), std::nullopt);
  EXPECT_EQ(pending.file(), nullptr);
  EXPECT_EQ(contents(target), "a whole recording");
  EXPECT_EQ(entries(), 1u);

  // A file that cannot be opened shows as a null file() with the reason in error(), so callers
  // have to test file() before writing.
  const PendingOutputFile refused(path("missing/a.gif"));
  EXPECT_EQ(refused.file(), nullptr);
  EXPECT_NE(refused.error().find("No such file or directory"), std::string::npos)
      << refused.error();
}

}  // namespace
