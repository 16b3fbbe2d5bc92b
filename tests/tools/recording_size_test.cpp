/*
 * Writes real files to show that a size limit holds while its object lives and is gone afterwards,
 * and checks the short text made for byte counts.
 */
#include "mode13/tools/recording_size.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "shared/temp_dir_fixture.hpp"

namespace {

using RecordingSize = mode13_test::TempDirTest;

// Bytes of data written to a fresh file at path; errno of the first failure.
int write_bytes(const std::string& path, std::size_t count) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return errno;
  const std::vector<char> data(count, 'x');
  errno = 0;
  // fwrite may only fill the stream's buffer, so the flush is needed for a failed write to show
  // here.
  const bool ok = std::fwrite(data.data(), 1, count, file) == count && std::fflush(file) == 0;
  // Taken before fclose, which may change errno itself.
  const int error = ok ? 0 : errno;
  std::fclose(file);
  return error;
}

TEST_F(RecordingSize, TheLimitStopsAFileAtItsSizeAndGoesWithIt) {
  // By default this signal ends the process; once it is ignored, a write past the limit fails with
  // EFBIG instead.
  std::signal(SIGXFSZ, SIG_IGN);  // as every binary starts
  {
    const mode13::FileSizeLimit limit(64 * 1024);
    EXPECT_TRUE(limit.binds());
    EXPECT_EQ(write_bytes(path("small"), 60 * 1024), 0);
    EXPECT_EQ(write_bytes(path("large"), 70 * 1024), EFBIG);
    {
      // A limit above the one in force leaves it.
      const mode13::FileSizeLimit looser(1024 * 1024);
      EXPECT_FALSE(looser.binds());
      EXPECT_EQ(write_bytes(path("large"), 70 * 1024), EFBIG);
    }
  }
  EXPECT_EQ(write_bytes(path("large"), 70 * 1024), 0);
}

// Units step by 1024: 1536 / 1024 gives 1.5K, while 100K goes without a decimal.
TEST(RecordingSizeText, SaysSizesShortly) {
  const struct {
    std::uint64_t bytes;
    const char* text;
  } cases[] = {
      {1, "1 byte"},
      {1023, "1023 bytes"},
      {1024, "1.0K"},
      {1536, "1.5K"},
      {100 * 1024, "100K"},
      {std::uint64_t{4} << 30, "4.0G"},
      {std::uint64_t{5} << 40, "5.0T"},
  };
  for (const auto& c : cases) EXPECT_EQ(mode13::size_text(c.bytes), c.text) << c.bytes;
}

}  // namespace
