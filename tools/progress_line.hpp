// A line on a terminal saying how far a long job has got, redrawn in place.
#pragma once

#include <chrono>
#include <iosfwd>
#include <string>

namespace mode13 {

class ProgressLine {
 public:
  using Clock = std::chrono::steady_clock;
  // Draws on out only when enabled (out is a terminal) and only once the
  // job has run longer than quiet_for: short jobs stay silent.
  ProgressLine(std::ostream& out, bool enabled, std::string what,
               std::chrono::milliseconds quiet_for = std::chrono::seconds(1));
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // "what: done/total frames (percent)", at most ten times a second.
  void update(long done, long total);
  // Blanks the line, leaving the cursor at its start.
  void clear();

 private:
  std::ostream& out_;
  bool enabled_;
  std::string what_;
  Clock::time_point start_;
  Clock::duration quiet_for_;
  Clock::time_point last_drawn_{};
  std::size_t drawn_length_ = 0;
};

}  // namespace mode13
