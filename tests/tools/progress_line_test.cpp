/*
 * Checks the exact characters ProgressLine sends to a stream: a line redrawn after a carriage
 * return, wiped on destruction, and nothing off a terminal or before its delay has passed.
 */
#include "mode13/tools/progress_line.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using mode13::ProgressLine;
using namespace std::chrono_literals;

TEST(ProgressLine, DrawsInPlaceOnATerminalAndClearsAtTheEnd) {
  std::ostringstream out;
  {
    ProgressLine line(out, true, "recording", 0ms);
    line.update(35, 70);
    EXPECT_EQ(out.str(), "\rrecording: 35/70 frames (50%)");
  }
  // The 29 spaces match the length of the text drawn.
  EXPECT_EQ(out.str(), "\rrecording: 35/70 frames (50%)\r" + std::string(29, ' ') + "\r");
}

TEST(ProgressLine, StaysSilentOffATerminalAndForShortJobs) {
  std::ostringstream out;
  {
    ProgressLine not_a_terminal(out, false, "recording", 0ms);
    not_a_terminal.update(1, 2);
    ProgressLine short_job(out, true, "recording", 1h);
    short_job.update(1, 2);
  }
  EXPECT_EQ(out.str(), "");
}

}  // namespace
