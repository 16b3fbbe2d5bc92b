/*
 * Draws a progress line in place by returning to the line's start, and remembers its drawn length
 * so that shorter text or a clear can blank what is left.
 */
#include "mode13/tools/progress_line.hpp"

#include <ostream>

namespace mode13 {

ProgressLine::ProgressLine(std::ostream& out, bool enabled, std::string what,
                           std::chrono::milliseconds quiet_for)
    : out_(out),
      enabled_(enabled),
      what_(std::move(what)),
      start_(Clock::now()),
      quiet_for_(quiet_for) {}

ProgressLine::~ProgressLine() { clear(); }

void ProgressLine::update(long done, long total) {
  if (!enabled_) return;
  const auto now = Clock::now();
  if (now - start_ < quiet_for_) return;
  // The limit needs a line on screen: the first draw, or the next one after clear(), is not held
  // back.
  if (drawn_length_ > 0 && now - last_drawn_ < std::chrono::milliseconds(100)) return;
  last_drawn_ = now;
  // A total of zero or less counts as done, which also avoids dividing by zero.
  const long percent =
      total > 0 ? static_cast<long>(100.0 * static_cast<double>(done) / static_cast<double>(total))
                : 100;
  std::string text = what_ + ": " + std::to_string(done) + "/" + std::to_string(total) +
                     " frames (" + std::to_string(percent) + "%)";
  // Spaces over whatever a longer line before left.
  const std::size_t length = text.size();
  if (length < drawn_length_) text.append(drawn_length_ - length, ' ');
  out_ << '\r' << text << std::flush;
  drawn_length_ = length;
}

void ProgressLine::clear() {
  if (drawn_length_ == 0) return;
  out_ << '\r' << std::string(drawn_length_, ' ') << '\r' << std::flush;
  drawn_length_ = 0;
}

}  // namespace mode13
